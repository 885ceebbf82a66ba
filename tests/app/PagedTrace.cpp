/*
 * Runs the game with its trace going into a one-page pipe and stops it at a chosen line by leaving
 * a full page unread. The constructor puts in the padding, spawns the game and closes its own
 * write end; HoldAt or ReadFreely then moves the trace into _traced, and Kill ends the game and
 * collects the rest. PageStarts serves both the search for a line to hold and HoldAt, so the two
 * agree on where pages end. _game.pid turns to -1 once the game is reaped, which keeps later calls
 * from signalling a reused process id.
 */
#include "PagedTrace.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "StoredGame.h"

namespace gemglide::testing {

namespace {

using Clock = std::chrono::steady_clock;
bool Within(Clock::time_point start) { return Clock::now() - start < std::chrono::duration<double>(kRunSeconds); }

// How long a reader waits between two looks at a page that is filling.
constexpr auto kLookAgain = std::chrono::milliseconds(1);
// Bounds one wait in ReadFreely, so its time limit is looked at again about once a second even
// when nothing arrives.
constexpr int kPollMilliseconds = 1000;

std::string Joined(const std::vector<std::string>& lines, std::size_t end) {
  std::string text;
  for (std::size_t i = 0; i < end; ++i) text += lines[i];
  return text;
}

// Where two traces part, for a message.
std::string Parting(const std::string& traced, const std::string& expected) {
  // Stops at the end of the shorter text at the latest, so the substr calls below start within
  // both strings and cannot throw.
  std::size_t at = 0;
  while (at < traced.size() && at < expected.size() && traced[at] == expected[at]) ++at;
  constexpr std::size_t kShown = 80;
  return " at byte " + std::to_string(at) + ": \"" + traced.substr(at, kShown) + "\" where the reference has \"" +
         expected.substr(at, kShown) + "\"";
}

}  // namespace

std::vector<std::size_t> PageStarts(const std::vector<std::string>& lines, std::size_t padding) {
  std::vector<std::size_t> starts;
  std::size_t used = padding;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (used + lines[i].size() > kPipePage) {
      starts.push_back(i);
      used = 0;
    }
    used += lines[i].size();
  }
  return starts;
}

std::optional<HeldLine> FindHeldLine(const std::vector<std::string>& lines,
                                     const std::function<bool(std::size_t line)>& wanted) {
  std::optional<HeldLine> best;
  for (std::size_t padding = 0; padding < kPipePage; ++padding) {
    for (const std::size_t start : PageStarts(lines, padding)) {
      // Starts come in rising order, so once one is no earlier than the best, the rest of this
      // padding cannot improve on it. Between equal lines the smaller padding is kept.
      if (best && start >= best->line) break;
      if (wanted(start)) {
        best = HeldLine{padding, start};
        break;
      }
    }
  }
  return best;
}

// Any failure here returns before Spawn, which leaves the pid at -1 and Started() false.
// Close-on-exec keeps both ends out of the game, apart from the copy Spawn makes as descriptor 3.
PagedRun::PagedRun(std::vector<std::string> argv, const std::string& logPath, std::size_t padding)
    : _padding(padding), _paddingBytes(padding) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  _fd = fds[0];
  const std::string spaces(padding, ' ');
  // The kernel may round the size up, and fcntl returns the size really set; a larger pipe would
  // move every page end. The padding must fit the page, since nothing reads yet and the write
  // would block.
  if (::fcntl(_fd, F_SETPIPE_SZ, static_cast<int>(kPipePage)) != static_cast<int>(kPipePage) ||
      ::write(fds[1], spaces.data(), spaces.size()) != static_cast<ssize_t>(spaces.size())) {
    ::close(fds[1]);
    return;
  }
  ::fcntl(_fd, F_SETFL, O_NONBLOCK);
  // Descriptor 3 is where Spawn puts the write end passed as its last argument.
  for (const char* word : {"--trace", "/dev/fd/3"}) argv.push_back(word);
  _game = Spawn(argv, {}, logPath, fds[1]);
  ::close(fds[1]);  // the game holds the only write end: its end is the pipe's end
}

PagedRun::~PagedRun() {
  // Kill still reads from _fd, so it has to come before the close.
  if (_game.pid > 0) Kill();
  if (_fd >= 0) ::close(_fd);
}

int PagedRun::Waiting() const {
  int bytes = 0;
  return ::ioctl(_fd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

bool PagedRun::TakePage() {
  char buffer[kPipePage];
  const ssize_t got = ::read(_fd, buffer, sizeof buffer);
  if (got == 0) return false;
  // An empty pipe or an interrupted read is not the end of the trace, so the caller may try again.
  if (got < 0) return errno == EAGAIN || errno == EINTR;
  // The padding may be spread over several reads. With 100 bytes left and 60 read, all 60 are
  // dropped and 40 remain for the next read.
  std::size_t skip = std::min(_padding, static_cast<std::size_t>(got));
  _padding -= skip;
  _traced.append(buffer + skip, static_cast<std::size_t>(got) - skip);
  return true;
}

bool PagedRun::Take() {
  std::size_t before;
  do {
    before = _traced.size() + _padding;
    if (!TakePage()) return false;
  } while (_traced.size() + _padding != before);
  return true;
}

bool PagedRun::HoldAt(const std::vector<std::string>& reference, std::size_t held, std::string& why) {
  const std::vector<std::size_t> starts = PageStarts(reference, _paddingBytes);
  std::size_t last = 0;  // the page that ends before `held`
  while (last < starts.size() && starts[last] != held) ++last;
  if (last == starts.size()) {
    why = "no page starts at line " + std::to_string(held);
    return false;
  }
  for (const std::string& line : reference) {
    if (line.size() >= kPipePage) {
      why = "a trace line is longer than the pipe's page";
      return false;
    }
  }
  const auto start = Clock::now();
  std::size_t begin = 0;
  for (std::size_t page = 0; page <= last; ++page) {
    // The first page also carries the padding, which takes up room in the pipe although it is no
    // part of the reference.
    std::size_t bytes = page == 0 ? _paddingBytes : 0;
    for (std::size_t i = begin; i < starts[page]; ++i) bytes += reference[i].size();
    // Complete once the pipe holds all of it: the next line does not fit.
    int waiting = Waiting();
    while (waiting >= 0 && static_cast<std::size_t>(waiting) < bytes && Within(start)) {
      if (::waitpid(_game.pid, nullptr, WNOHANG) == _game.pid) {
        // The game has ended and is reaped here, so Kill must not signal or wait for this id
        // again.
        _game.pid = -1;
        break;
      }
      std::this_thread::sleep_for(kLookAgain);
      waiting = Waiting();
    }
    if (waiting < 0 || static_cast<std::size_t>(waiting) != bytes) {
      Take();
      why = "page " + std::to_string(page) + " holds " + std::to_string(waiting) + " bytes, not " +
            std::to_string(bytes) + (_traced == Joined(reference, begin) ? "" : ": the trace left the reference");
      return false;
    }
    // The last page stays in the pipe: taking it would make room and let the game write past the
    // held line.
    if (page < last) {
      TakePage();  // one read takes the whole page, and only that
      if (_traced != Joined(reference, starts[page])) {
        why = "the trace left the reference" + Parting(_traced, Joined(reference, starts[page]));
        return false;
      }
    }
    begin = starts[page];
  }
  return true;
}

bool PagedRun::ReadFreely(std::size_t lines, std::string& why) {
  const auto start = Clock::now();
  auto complete = [this] {
    std::size_t n = 0;
    // Counts newlines, so a line that has arrived in part is not counted yet.
    for (const char c : _traced) n += c == '\n';
    return n;
  };
  while (complete() < lines) {
    if (!Within(start)) {
      why = "the run traced too little in time";
      return false;
    }
    pollfd ready{_fd, POLLIN, 0};
    ::poll(&ready, 1, kPollMilliseconds);
    if (!Take()) {
      why = "the trace ended after " + std::to_string(complete()) + " lines";
      return false;
    }
  }
  return true;
}

bool PagedRun::Kill() {
  if (_game.pid <= 0) return false;
  ::kill(_game.pid, SIGKILL);
  int status = 0;
  // The wait status tells a game ended by this signal from one that had already exited by itself,
  // for which the result is false.
  const bool killed =
      ::waitpid(_game.pid, &status, 0) == _game.pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  _game.pid = -1;
  // An empty pipe gives true and the end gives false, so this drains what the game left behind.
  // The end comes because its death closed the write end.
  while (Take()) {
  }
  return killed;
}

}  // namespace gemglide::testing

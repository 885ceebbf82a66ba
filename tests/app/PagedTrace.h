// Holding the real program at a chosen trace line, whatever the machine's
// load: the game writes its trace into a pipe of one page that the test
// reads a page at a time, each only once it is complete.
//
// A trace line is one write of less than a page, which a pipe takes whole or
// not at all. The game appends lines to the page while they fit, then waits,
// blocked on the next line, until the page has been taken; so where each
// page ends follows from the lengths of the lines alone, and a reader that
// stops taking pages holds the game at the first line of the next one. A
// headless autoplay game with a seed writes the same trace on every run, so
// the pages are worked out from a reference run of the same game traced to
// a file; padding bytes that the test puts into the pipe before the game
// starts move where the pages end.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"

namespace gemglide::testing {

// The pipe's one page; every trace line must be shorter.
constexpr std::size_t kPipePage = 4096;

// The first line of every page but the first, the pipe holding `padding`
// bytes before the first line. Lines end with their newline.
std::vector<std::size_t> PageStarts(const std::vector<std::string>& lines, std::size_t padding);

// A line at which a run can be held, and the padding that makes a page
// start there.
struct HeldLine {
  std::size_t padding = 0;
  std::size_t line = 0;
};
// The earliest line that `wanted` accepts and a page can start at, over
// every padding; nullopt when there is none.
std::optional<HeldLine> FindHeldLine(const std::vector<std::string>& lines,
                                     const std::function<bool(std::size_t line)>& wanted);

// A run of the program (argv without --trace) whose trace goes to a pipe of
// one page. It is killed when the object goes away.
class PagedRun {
 public:
  PagedRun(std::vector<std::string> argv, const std::string& logPath, std::size_t padding);
  ~PagedRun();
  PagedRun(const PagedRun&) = delete;
  PagedRun& operator=(const PagedRun&) = delete;

  bool Started() const { return _fd >= 0 && _game.pid > 0; }
  // Takes the pages before the one that ends just before line `held` of
  // the reference and waits until that one is complete: the game is then
  // blocked on writing line `held`. False, with why set, when the run does
  // not get there.
  bool HoldAt(const std::vector<std::string>& reference, std::size_t held, std::string& why);
  // Reads the trace as it comes, without holding the game, until `lines`
  // complete lines have been read. False, with why set, when it ends first.
  bool ReadFreely(std::size_t lines, std::string& why);
  // SIGKILL, then the rest of the trace; true when the kill is what ended
  // the game.
  bool Kill();
  // Everything the game traced that has been read (no padding).
  const std::string& Traced() const { return _traced; }
  std::string Log() const { return ReadFile(_game.outPath); }

 private:
  // Bytes waiting in the pipe; -1 on error.
  int Waiting() const;
  // Reads what the pipe holds: one page at most; false at its end.
  bool TakePage();
  // Reads until the pipe is empty; false at its end.
  bool Take();

  Child _game;
  int _fd = -1;
  std::size_t _padding = 0;  // still to be skipped at the start of what is read
  std::size_t _paddingBytes = 0;  // put into the pipe before the game started
  std::string _traced;
};

}  // namespace gemglide::testing

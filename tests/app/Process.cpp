/*
 * Starts child processes with posix_spawn and waits for them by polling, so a hung child costs a
 * test its time limit and not the whole run. Spawn hands out a Child whose pid is -1 when the
 * start failed; WaitExit and Stop set -1 again once the child is reaped, and both return at once
 * for such a Child. Output goes to files, which WaitForText rereads while the child runs. XServer
 * builds on the same functions and learns its display number through a pipe.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace gemglide::testing {

namespace {
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
}  // namespace

Child Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& outPath, int extraFd) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // An inherited entry that env replaces is left out, since with two entries of one name it
    // would be up to the child which one counts.
    if (!env.count(key)) envStrings.push_back(entry);
  }
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp, args;
  // The pointers lead into the strings, so they are taken only once envStrings is complete; a
  // later push_back could move the strings.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (auto& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the open of descriptor 1, so that standard error shares its file and position.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  Child child;
  child.outPath = outPath;
  if (posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

std::optional<int> WaitExit(Child& child, double timeoutSeconds) {
  if (child.pid <= 0) return std::nullopt;
  const auto start = Clock::now();
  while (Since(start) < timeoutSeconds) {
    int status = 0;
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) {
      child.pid = -1;
      // A death by signal is reported as a shell does it: SIGTERM, 15, gives 143.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The result stays nullopt even when the child exits with 0 on the SIGTERM sent here.
  Stop(child);
  return std::nullopt;
}

void Stop(Child& child) {
  if (child.pid <= 0) return;
  kill(child.pid, SIGTERM);
  // 100 looks 20 ms apart give the child about two seconds to end by itself.
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  child.pid = -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  // A file that does not exist yet reads as empty text, which lets WaitForText start before the
  // child has made it.
  text << in.rdbuf();
  return text.str();
}

bool WaitForText(const std::string& path, const std::string& text, double timeoutSeconds) {
  const auto start = Clock::now();
  while (Since(start) < timeoutSeconds) {
    if (ReadFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

XServer::XServer(const std::string& logPath) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // -displayfd: the server picks a free display and writes its number to
  // descriptor 3, so parallel tests never collide.
  _child = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "720x1280x24", "-nolisten", "tcp"}, {}, logPath, fds[1]);
  // With this copy open, the read below would not see the end of the pipe if the server died.
  close(fds[1]);
  std::string number;
  const auto start = Clock::now();
  // Without this, a server that writes nothing would block the read and the 30 second limit would
  // not be checked.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  while (_child.pid > 0 && Since(start) < 30.0) {
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n == 1) {
      if (c == '\n') break;
      number += c;
    } else if (n == 0) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  close(fds[0]);
  if (!number.empty()) display = ":" + number;
}

XServer::~XServer() { Stop(_child); }

}  // namespace gemglide::testing

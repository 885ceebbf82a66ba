// Starting and watching the real program (and an X server) from tests:
// processes are started directly (no shell), with extra environment
// variables, standard output and error in files, and are always ended by
// their own process id.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gemglide::testing {

struct Child {
  pid_t pid = -1;
  std::string outPath;  // standard output and error
};

// Starts argv[0] (searched on PATH) with env added to this environment;
// extraFd, when >= 0, becomes the child's descriptor 3.
Child Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& outPath, int extraFd = -1);
// The exit status once the child has ended within timeoutSeconds; nullopt
// (after killing it) when it did not.
std::optional<int> WaitExit(Child& child, double timeoutSeconds);
// Ends the child (SIGTERM, then SIGKILL) and reaps it.
void Stop(Child& child);
// Waits until the file contains text; false after timeoutSeconds.
bool WaitForText(const std::string& path, const std::string& text, double timeoutSeconds);
std::string ReadFile(const std::string& path);

// A private X server on a display number it picks itself; stopped when the
// object goes away.
class XServer {
 public:
  explicit XServer(const std::string& logPath);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool Ok() const { return !display.empty(); }
  std::string display;  // ":N"

 private:
  Child _child;
};

}  // namespace gemglide::testing

// Runs the real program with arguments through the shell's word splitting
// (the tests pass only their own temporary paths) and collects what it
// printed on standard output and standard error, with its exit status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace gemglide::test {

struct ProgramRun {
  int status = -1;      // exit status; -1 when it did not exit normally
  std::string output;   // standard output and standard error together
};

inline ProgramRun RunProgram(const std::string& args) {
  ProgramRun run;
  FILE* pipe = popen((std::string(GEMGLIDE_PROGRAM) + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace gemglide::test

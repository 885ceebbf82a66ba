// Helpers of the tests that run the real program: reading its trace while
// it may still be written, and running a tool (the sqlite3 command line, the
// program itself) to its end.
#pragma once

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Process.h"

namespace gemglide::testing {

// Generous for a loaded two-core machine running the sanitizer build.
constexpr double kRunSeconds = 90.0;
constexpr double kToolSeconds = 30.0;

// The complete lines of a trace that may still be being written.
inline std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // no newline yet: the line is not finished
    lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

inline bool IsKind(const nlohmann::json& line, const char* kind) { return line.value("kind", "") == kind; }

// Runs a tool to its end; its output (standard output and error) or nullopt
// when it failed or did not end in time.
inline std::optional<std::string> RunTool(const std::vector<std::string>& argv, const std::string& outPath,
                                          const std::map<std::string, std::string>& env = {}) {
  Child tool = Spawn(argv, env, outPath);
  if (WaitExit(tool, kToolSeconds) != 0) return std::nullopt;
  return ReadFile(outPath);
}

}  // namespace gemglide::testing

// What the end-to-end tests share: reading a trace that may still be being
// written, running a tool to its end, and writing a stored game (a board in
// the stored form, with the guided game over) as another tool would.
#pragma once

#include <array>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Process.h"

namespace gemglide::testing {

// Generous for a loaded two-core machine running the sanitizer build.
constexpr double kRunSeconds = 90.0;
constexpr double kToolSeconds = 30.0;
constexpr int kCells = 80, kColumns = 8;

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

// One block of a stored board: head cell, length and colour, and its
// special kind and ice (2 = frozen).
struct StoredBlock {
  int head, length, colour, special = 0, ice = 0;
};

// A board in the stored form. Each record is [length, colour, head cell,
// special, ice, prop] at the index of its head cell.
inline std::string BoardText(std::initializer_list<StoredBlock> blocks) {
  nlohmann::json board = nlohmann::json::array();
  for (int i = 0; i < kCells; ++i) board.push_back({0, 0, 0, 0, 0, 0});
  for (const StoredBlock& b : blocks) board[b.head] = {b.length, b.colour, b.head, b.special, b.ice, 0};
  return board.dump();
}

// Writes a profile as another tool would: the table as documented, the
// guided game over (so the stored board is the one resumed), a score, the
// board (none when empty: a new game) and whatever rows `more` inserts.
inline ::testing::AssertionResult WriteProfile(const std::string& dir, const std::string& board, int score,
                                               const std::string& more = "") {
  const std::string sql =
      "PRAGMA user_version = 1;"
      "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL,"
      " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
      " value NOT NULL) WITHOUT ROWID;"
      "INSERT INTO preferences VALUES ('GUIDE', 'string', '{\"end\":true,\"step\":4}');"
      "INSERT INTO preferences VALUES ('SCORE_CUR', 'int', " + std::to_string(score) + ");" +
      (board.empty() ? std::string() : "INSERT INTO preferences VALUES ('BLOCKS_DATA', 'string', '" + board + "');") + more;
  if (RunTool({"sqlite3", dir + "/data/profile.sqlite", sql}, dir + "/sqlite-write.log")) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ReadFile(dir + "/sqlite-write.log");
}

// The stored value of key, as sqlite3 prints it (without the newline).
inline std::optional<std::string> StoredValue(const std::string& dir, const std::string& key) {
  auto value = RunTool({"sqlite3", dir + "/data/profile.sqlite", "SELECT value FROM preferences WHERE key = '" + key + "'"},
                       dir + "/sqlite-read.log");
  if (value && !value->empty() && value->back() == '\n') value->pop_back();
  return value;
}

}  // namespace gemglide::testing

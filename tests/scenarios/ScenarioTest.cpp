// The scenario corpus: every tests/scenarios/*.scenario file is a game the
// real program plays headless — a seed, optionally a stored board and other
// stored values, the moves (real drags through the touch library) — and the
// trace lines it must produce: every settled turn (board, score, level,
// ready rows), sound, dialog and game over, with their game times, in order.
//
// A scenario file, lines in this order ('#' starts a comment line):
//
//   seed 7                      the seed of every draw
//   scene 3                     presentation variant (default: the program's)
//   store GUIDE {"end":true}    a stored value before the run: an integer,
//                               else the text as a string (JSON records)
//   frozen 3 12                 blocks of the board (by head cell) that are frozen
//   tunable B421Switch=true     a tunable for the run (repeatable), as --tunable
//   board                       the stored board as a picture, top row first
//   ..aa....                    (as the rules' tests draw them: letters are
//   bbbb.ccc                    blocks, capitals R B G S special ones)
//   moves                       the moves file, up to "expect"
//   11 1
//   expect                      the trace lines expected, one JSON object each
//   {"kind":"sound",...}
//
// After a deliberate change of behaviour, run the test with
// GEMGLIDE_RECORD_SCENARIOS=1 to write what the program does now into the
// files' expect sections, and read the difference before committing it.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/RunProgram.h"
#include "board/Board.h"
#include "store/SqlitePreferencesStore.h"
#include "support/BoardPicture.h"
#include "support/TempFolder.h"

namespace gemglide {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The kinds of trace line a scenario pins down.
const std::set<std::string> kPinnedKinds = {"turn", "sound", "dialog", "gameover"};

struct Scenario {
  fs::path file;
  std::string seed;
  std::string scene;
  std::vector<std::pair<std::string, std::string>> store;
  std::vector<int> frozen;
  std::vector<std::string> tunables;
  std::vector<std::string> board;
  std::string moves;
  std::vector<std::string> expect;  // the expected lines as written
  std::vector<std::string> head;    // every line before "expect", kept when recording
};

Scenario Parse(const fs::path& file) {
  Scenario s;
  s.file = file;
  std::ifstream in(file);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (section != "expect") s.head.push_back(line);
    if (line == "board" || line == "moves" || line == "expect") {
      section = line;
      continue;
    }
    if (section == "moves") {
      s.moves += line + "\n";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (section == "board") {
      s.board.push_back(line);
      continue;
    }
    if (section == "expect") {
      s.expect.push_back(line);
      continue;
    }
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "seed") {
      words >> s.seed;
    } else if (key == "scene") {
      words >> s.scene;
    } else if (key == "store") {
      std::string name, value;
      words >> name;
      std::getline(words >> std::ws, value);
      s.store.emplace_back(name, value);
    } else if (key == "frozen") {
      for (int pos; words >> pos;) s.frozen.push_back(pos);
    } else if (key == "tunable") {
      std::string assignment;
      words >> assignment;
      s.tunables.push_back(assignment);
    } else {
      ADD_FAILURE() << file << ": unknown line \"" << line << "\"";
    }
  }
  return s;
}

// Stored values the way the game keeps them: integers as int, the rest as
// strings.
PreferenceValue StoredValue(const std::string& text) {
  std::size_t used = 0;
  try {
    const int number = std::stoi(text, &used);
    if (used == text.size()) return number;
  } catch (const std::exception&) {
  }
  return text;
}

void WriteStore(const Scenario& s, const fs::path& dataDir) {
  fs::create_directories(dataDir);
  const OpenedStore opened = SqlitePreferencesStore::Open(dataDir / SqlitePreferencesStore::kFileName);
  ASSERT_TRUE(opened.store) << opened.error;
  for (const auto& [key, value] : s.store) opened.store->Set(key, StoredValue(value));
  if (!s.board.empty()) {
    BoardData cells = test::Picture(s.board);
    for (int pos : s.frozen) cells[static_cast<std::size_t>(pos)][BlockKey::Ice] = 2;
    // The game would refuse a board it cannot play and start afresh.
    std::string error;
    ASSERT_TRUE(Board::FromJson(Board::ToJson(cells), &error)) << s.file << ": " << error;
    opened.store->Set("BLOCKS_DATA", Board::ToJson(cells));
  }
  ASSERT_TRUE(opened.store->Flush());
}

std::vector<std::string> PinnedLines(const fs::path& trace) {
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const json j = json::parse(line);
    if (kPinnedKinds.count(j.value("kind", ""))) lines.push_back(j.dump());
  }
  return lines;
}

std::vector<fs::path> ScenarioFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(GEMGLIDE_SCENARIOS_DIR)) {
    if (entry.path().extension() == ".scenario") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Plays the scenario in a fresh data folder and returns its trace file.
fs::path Play(const Scenario& s, const testing::TempFolder& dir, const std::string& name = "trace.jsonl") {
  const fs::path data = dir / ("data-" + name);
  WriteStore(s, data);
  std::ofstream(dir / "moves.txt") << s.moves;
  std::string args = "--headless --until-idle --seed " + s.seed + " --data-dir " + data.string() + " --trace " +
                     (dir / name).string() + " --moves " + (dir / "moves.txt").string();
  if (!s.scene.empty()) args += " --scene-version " + s.scene;
  for (const std::string& tunable : s.tunables) args += " --tunable " + tunable;
  const test::ProgramRun run = test::RunProgram(args);
  EXPECT_EQ(run.status, 0) << s.file << "\n" << run.output;
  return dir / name;
}

class ScenarioTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(ScenarioTest, PlaysAsRecorded) {
  const Scenario s = Parse(GetParam());
  ASSERT_FALSE(s.seed.empty()) << s.file << ": no seed";
  testing::TempFolder dir;
  const std::vector<std::string> actual = PinnedLines(Play(s, dir));
  ASSERT_FALSE(actual.empty());

  if (std::getenv("GEMGLIDE_RECORD_SCENARIOS")) {
    std::ofstream out(s.file);
    for (const std::string& line : s.head) out << line << "\n";
    for (const std::string& line : actual) out << line << "\n";
    return;
  }
  ASSERT_FALSE(s.expect.empty()) << s.file << ": nothing expected yet (record it)";
  std::vector<std::string> expected;
  for (const std::string& line : s.expect) expected.push_back(json::parse(line).dump());
  // The first line that differs, readably, rather than two walls of JSON.
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < common; ++i) {
    ASSERT_EQ(actual[i], expected[i]) << s.file << ": trace line " << i + 1 << " of the pinned kinds";
  }
  EXPECT_EQ(actual.size(), expected.size()) << s.file;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ScenarioTest, ::testing::ValuesIn(ScenarioFiles()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           std::string name = info.param.stem().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The same seed and the same moves give the same game, byte for byte, in the
// whole trace (every effect and event included), also when the program picks
// the moves itself.
TEST(DeterminismTest, TheSameSeedAndMovesGiveTheSameTrace) {
  testing::TempFolder dir;
  const auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const fs::path& file : ScenarioFiles()) {
    SCOPED_TRACE(file.string());
    const Scenario s = Parse(file);
    testing::TempFolder runs;  // a fresh data folder for each run
    const std::string first = read(Play(s, runs, "first.jsonl"));
    const std::string second = read(Play(s, runs, "second.jsonl"));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the two runs differ";
  }
  for (int run = 0; run < 2; ++run) {
    const std::string trace = (dir / ("autoplay" + std::to_string(run) + ".jsonl")).string();
    const test::ProgramRun played = test::RunProgram("--headless --autoplay --games 2 --seed 11 --data-dir " +
                                                     (dir / ("auto" + std::to_string(run))).string() + " --trace " + trace);
    ASSERT_EQ(played.status, 0) << played.output;
  }
  const std::string autoFirst = read(dir / "autoplay0.jsonl");
  EXPECT_FALSE(autoFirst.empty());
  EXPECT_TRUE(autoFirst == read(dir / "autoplay1.jsonl")) << "two autoplayed runs differ";
}

}  // namespace
}  // namespace gemglide

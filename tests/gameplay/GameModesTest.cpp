// What the game modes keep: the daily board's dates, seeds and day scores,
// practice's stored undo history, and the resume record's refusals. The
// modes played through the real program are tested in tests/app.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Log.h"
#include "gameplay/modes/DailyBoard.h"
#include "gameplay/modes/PracticeHistory.h"
#include "gameplay/modes/SavedTurn.h"
#include "profile/ManagerLocalData.h"
#include "profile/PreferencesStore.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

// Checks date parsing, seeds and best scores per day, an undo list that is kept in the store, and
// the acceptance or refusal of resume records. Each test gets a new in-memory store, which it can
// also inspect or damage directly to see how loading reacts. Log messages above the Info level are
// collected as they arrive, and the damaged-history test reads them to see which key was refused.
// The history and resume tests share one helper that builds turns with predictable, distinct
// contents.
class GameModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_shared<MemoryPreferencesStore>();
    ManagerLocalData::SetStore(store);
    Log::SetSink([this](LogLevel level, const std::string&, const std::string& text) {
      if (level != LogLevel::Info) warnings.push_back(text);
    });
  }
  // The sink captures this fixture, so a message logged after the fixture is gone would otherwise
  // write into a dead object.
  void TearDown() override { Log::SetSink(nullptr); }
  // A settled turn told apart by its slide count and score.
  static SavedTurn Turn(int slides, int score) {
    SavedTurn turn;
    turn.blocks[0] = CellRecord(2, 1, 0);
    turn.flow.ready = {{CellRecord(1, 3, 4)}};
    // The middle value follows the slide count, so turns with different counts differ in their
    // flow too: 2 slides give 14, 3 give 21.
    turn.flow.random = {99, static_cast<std::uint64_t>(slides) * 7, 1};
    turn.score = score;
    turn.status.SlideNumber = slides;
    return turn;
  }
  std::shared_ptr<MemoryPreferencesStore> store;
  std::vector<std::string> warnings;
};

TEST_F(GameModesTest, DailyDatesSeedsAndTheBestOfEachDay) {
  struct DateCase {
    const char* text;
    bool valid;
  };
  // Besides the calendar (2024 is a leap year, 2023 is not, April has 30 days), the table fixes
  // the form: dashes, a two-digit month and no year 0000.
  const DateCase dates[] = {{"2026-12-25", true}, {"2024-02-29", true},  {"2023-02-29", false}, {"2026-13-01", false},
                            {"2026-04-31", false}, {"2026-1-01", false}, {"2026/12/25", false}, {"0000-01-01", false},
                            {"20261225", false},   {"", false}};
  for (const DateCase& c : dates) EXPECT_EQ(DailyBoard::ParseDate(c.text).has_value(), c.valid) << c.text;
  // The seed is the date's digits read as one number, so 2026-12-25 gives 20261225.
  EXPECT_EQ(DailyBoard::SeedOf("2026-12-25"), 20261225u);
  EXPECT_NE(DailyBoard::SeedOf("2026-12-25"), DailyBoard::SeedOf("2026-12-26"));
  EXPECT_EQ(DailyBoard::DateOf(0), "1970-01-01");
  // A day has 86,400,000 milliseconds, so this is the last one of 1970-01-01.
  EXPECT_EQ(DailyBoard::DateOf(86'400'000 - 1), "1970-01-01");
  EXPECT_EQ(DailyBoard::DateOf(-1), "1969-12-31");  // a moment before 1970 is the day before

  // A day with nothing banked reads as 0 rather than as an error.
  EXPECT_EQ(DailyBoard::BestOf("2026-12-25"), 0);
  DailyBoard::Bank("2026-12-25", 300);
  DailyBoard::Bank("2026-12-25", 120);  // a lower score keeps the day's best
  DailyBoard::Bank("2026-12-26", 50);
  EXPECT_EQ(DailyBoard::BestOf("2026-12-25"), 300);
  EXPECT_EQ(DailyBoard::BestOf("2026-12-26"), 50);
}

TEST_F(GameModesTest, PracticeHistoryStoresItsTurnsAndAMoveAfterAnUndoDropsTheRedo) {
  PracticeHistory history;
  history.Clear();
  // Leaves scores 0, 100, 200 and 300 at positions 0 to 3 and stands on the last, so one undo
  // leads to 200.
  for (int slides = 0; slides <= 3; ++slides) history.Record(Turn(slides, slides * 100));
  EXPECT_EQ(history.UndoTarget(false)->score, 200);
  // Two undos move the position from 3 to 1, which makes position 2, score 200, the next redo.
  history.Undone(false);
  history.Undone(false);
  EXPECT_EQ(history.At(), 1u);
  EXPECT_EQ(history.RedoTarget()->score, 200);

  // Loaded again (a relaunch), it stands where it stood.
  PracticeHistory again;
  // No save is called before this, so finding four turns and position 1 shows that recording and
  // undoing both reach the store by themselves.
  again.Load();
  EXPECT_EQ(again.Size(), 4u);
  EXPECT_EQ(again.At(), 1u);
  EXPECT_EQ(*again.RedoTarget(), Turn(2, 200));

  // Another move from there: the undone turns go, from the store too.
  again.Record(Turn(2, 999));
  // Positions 0 and 1 stay and the new turn takes position 2, so four turns become three and the
  // stored key ending in 3 must be gone.
  EXPECT_EQ(again.Size(), 3u);
  EXPECT_EQ(again.RedoTarget(), nullptr);
  EXPECT_FALSE(store->Has(std::string(StoreKey::PracticeTurn) + "3"));
  // The move that ends a game is undone to the turn it was made from.
  again.DropRedo();
  // With true the target is the turn at the current position, score 999; with false, as in the
  // first check, it is the one before.
  EXPECT_EQ(again.UndoTarget(true)->score, 999);
}

TEST_F(GameModesTest, ADamagedHistoryEndsBeforeItsFirstBadTurn) {
  PracticeHistory history;
  history.Clear();
  for (int slides = 0; slides <= 2; ++slides) history.Record(Turn(slides, slides));
  // Damages the middle one of three turns with text that is valid JSON but has no cells. Turn 2 is
  // still intact, yet loading keeps turn 0 alone.
  store->Set(std::string(StoreKey::PracticeTurn) + "1", std::string("{\"blocks\":[]}"));
  PracticeHistory loaded;
  loaded.Load();
  EXPECT_EQ(loaded.Size(), 1u);
  EXPECT_EQ(loaded.At(), 0u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("PRACTICE_TURN_1"), std::string::npos) << warnings[0];

  // Position 5 lies outside a count of 2, so the whole history is refused, including turn 0, which
  // loaded a moment ago.
  store->Set(StoreKey::PracticeHistory, std::string("{\"at\":5,\"count\":2}"));
  loaded.Load();
  EXPECT_EQ(loaded.Size(), 0u);
  EXPECT_NE(warnings.back().find("PRACTICE_HISTORY"), std::string::npos) << warnings.back();
}

TEST_F(GameModesTest, AResumeRecordIsUsedOnlyWhenSoundAndOfItsOwnBoard) {
  const std::string board = "[board one]";
  const GameFlow flow = Turn(4, 0).flow;
  std::string why;
  // The unchanged record must read back equal first, so the refusals below can be put down to what
  // each case alters.
  const auto back = ReadResumeRecord(ResumeRecordJson(flow, board), board, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, flow);

  nlohmann::json good = nlohmann::json::parse(ResumeRecordJson(flow, board));
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Edits a fresh copy on each call, so changes do not pile up from case to case. The path is a
  // JSON Pointer: /ready/0/0/1 is the second value of the first cell in the first row.
  const auto with = [&good](const char* pointer, nlohmann::json value) {
    nlohmann::json changed = good;
    changed[nlohmann::json::json_pointer(pointer)] = std::move(value);
    return changed.dump();
  };
  const Case cases[] = {
      {"not JSON", "{\"ready\":", "not valid JSON"},
      {"another board", ResumeRecordJson(flow, "[board two]"), "another board"},
      {"no rows", with("/ready", nlohmann::json::array()), "1 to 16 rows"},
      {"a bad row", with("/ready/0/0/1", 9), "Color 9"},
      {"a seed as a number", with("/random/seed", 5), "\"seed\""},
      {"draws past the limit", with("/random/draws", Tools::MaxRestoredDraws + 1), "\"draws\""},
      {"a negative counter", with("/rules/iceStep", -1), "iceStep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReadResumeRecord(c.text, board, why));
    // Checking the reason as well catches a record that is refused, but for some other cause than
    // the one its case sets up.
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace gemglide

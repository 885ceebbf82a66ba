// Adverts end to end through the real program, as a player meets them: a
// game lost for the first time offers the second chance, the house
// network's rewarded card plays and the band of rows clears; the second
// loss offers nothing; adverts switched off (or the offer) never offer; an
// advert closed before its reward ends the game; a run killed during the
// advert resumes the lost board; and the whole path once in a real window,
// with the mouse. Every wait is bounded; every process is ended by its id.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Process.h"
#include "ProgramFixture.h"
#include "StoredGame.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;
using nlohmann::json;

// Rows of blocks with gaps, none full. The lost game: two blocks a row in
// all ten rows (its first pass ends it). Nine rows of one long block each:
// the next row to rise ends the game, since no long block can fall into the
// gaps of the row that comes in under it.
std::string LostBoard() {
  json board = json::array();
  for (int i = 0; i < kCells; ++i) board.push_back({0, 0, 0, 0, 0, 0});
  for (int row = 0; row < kCells / kColumns; ++row) {
    const int head = row * kColumns;
    board[head] = {2, 1 + row % 5, head, 0, 0, 0};
    board[head + 3] = {1, 1 + (row + 1) % 5, head + 3, 0, 0, 0};
  }
  return board.dump();
}
std::string LongBlockRows(int rows) {
  json board = json::array();
  for (int i = 0; i < kCells; ++i) board.push_back({0, 0, 0, 0, 0, 0});
  for (int row = 0; row < rows; ++row) board[row * kColumns] = {4, 1 + row % 5, row * kColumns, 0, 0, 0};
  return board.dump();
}

// A board in the stored form from a picture, top row first: a run of one
// letter is one block (a = blue ... e = yellow), G a gold one.
std::string PictureBoard(const std::vector<std::string>& rowsTopFirst) {
  json board = json::array();
  for (int i = 0; i < kCells; ++i) board.push_back({0, 0, 0, 0, 0, 0});
  const int rows = static_cast<int>(rowsTopFirst.size());
  for (int i = 0; i < rows; ++i) {
    const std::string& row = rowsTopFirst[static_cast<std::size_t>(i)];
    for (int lie = 0; lie < kColumns;) {
      const char c = row[static_cast<std::size_t>(lie)];
      int length = 1;
      while (c != '.' && lie + length < kColumns && row[static_cast<std::size_t>(lie + length)] == c) ++length;
      if (c != '.') {
        const int head = (rows - 1 - i) * kColumns + lie;
        const bool gold = c == 'G';
        board[head] = {length, gold ? 5 : c - 'a' + 1, head, gold ? 3 : 0, 0, 0};
      }
      lie += length;
    }
  }
  return board.dump();
}

// Nine rows, none full: the board is in danger. The blue block of four in
// row 8 stands over a gap (the single-block split is offered on it), the
// green single at cell 70 can slide right.
std::string DangerBoard() {
  return PictureBoard({"aaaa..b.", "cc.dd.bb", "eee.aa.c", "bb.ccc.d", "a.ddd.ee", "cc.a.bbb", "dddd.ee.", "b.ccc.aa",
                       "ee.bbbb."});
}
// The slide of the top row's blue single (cell 20) one column right drops it
// into the gap of the middle row, which holds the gold block; the bottom
// row keeps it from falling further.
std::string GoldBoard() { return PictureBoard({"ee..a.ee", "GGbbc.dd", "aaaabbb."}); }

// The highest row with a block in it, plus one (0 for an empty board).
int Height(const json& board) {
  int height = 0;
  for (int head = 0; head < kCells; ++head) {
    if (board[head][0].get<int>() > 0) height = std::max(height, head / kColumns + 1);
  }
  return height;
}

struct GameRun {
  int status = -1;
  std::string log;
  std::vector<json> trace;

  std::vector<json> Of(const char* kind) const {
    std::vector<json> found;
    for (const json& line : trace) {
      if (IsKind(line, kind)) found.push_back(line);
    }
    return found;
  }
  // Where the first line matching the fields is, or -1.
  int Find(const json& fields, int from = 0) const {
    for (int i = from; i < static_cast<int>(trace.size()); ++i) {
      bool all = true;
      for (auto it = fields.begin(); it != fields.end(); ++it) all &= trace[i].value(it.key(), json()) == it.value();
      if (all) return i;
    }
    return -1;
  }
  int Count(const json& fields) const {
    int n = 0;
    for (int i = Find(fields); i >= 0; i = Find(fields, i + 1)) ++n;
    return n;
  }
};

class AdvertTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(StoreGame(LostBoard()));
  }
  GameRun Headless(std::vector<std::string> args, const std::map<std::string, std::string>& env = {}) {
    const std::string trace = dir + "/trace.jsonl";
    std::vector<std::string> argv{GEMGLIDE_PROGRAM, "--headless", "--seed", "3", "--trace", trace,
                                  "--data-dir", dir + "/data"};
    argv.insert(argv.end(), args.begin(), args.end());
    Child game = Spawn(argv, env, dir + "/game.log");
    GameRun run;
    run.status = WaitExit(game, kRunSeconds).value_or(-1);
    run.log = ReadFile(game.outPath);
    run.trace = ReadTrace(trace);
    return run;
  }
  std::string Plan(const std::string& text) {
    const std::string path = dir + "/plan.txt";
    std::ofstream(path) << text;
    return path;
  }
  // Starts the data folder again with a stored game of this board.
  ::testing::AssertionResult StoreGame(const std::string& board) {
    std::filesystem::remove_all(dir + "/data");
    std::filesystem::create_directories(dir + "/data");
    return WriteProfile(dir, board, 37);
  }
  json StoredCounters() {
    const auto text = StoredValue(dir, "GAME_STATUS");
    return text ? json::parse(*text, nullptr, false) : json();
  }
};

const json kOffer = {{"kind", "dialog"}, {"name", "SecondChanceDialog"}, {"action", "open"}};

TEST_F(AdvertTest, TheFirstLossIsPaidForByTheRewardedCardAndTheSecondOffersNothing) {
  const GameRun run = Headless({"--autoplay", "--games", "1"});
  ASSERT_EQ(run.status, 0) << run.log;
  // One offer, one card, one paid result, in this order.
  EXPECT_EQ(run.Count(kOffer), 1);
  const int offer = run.Find(kOffer);
  const int shown = run.Find({{"kind", "ad"}, {"op", "shown"}, {"format", "rewarded"}, {"purpose", "SecondChance"}}, offer);
  const int reward = run.Find({{"kind", "ad"}, {"op", "reward"}, {"format", "rewarded"}}, shown);
  const int result = run.Find({{"kind", "ad"}, {"op", "result"}, {"purpose", "SecondChance"}}, reward);
  ASSERT_GE(offer, 0);
  ASSERT_GE(shown, 0);
  ASSERT_GE(reward, 0);
  ASSERT_GE(result, 0);
  EXPECT_EQ(run.trace[result]["result"], "success");
  EXPECT_EQ(run.Count({{"kind", "ad"}, {"op", "result"}, {"format", "rewarded"}}), 1);
  // The card lasted its five seconds.
  EXPECT_NEAR(run.trace[reward]["t"].get<double>() - run.trace[shown]["t"].get<double>(), 5.0, 0.1);
  // Rows 3 to 6 went, the rows above fell, and play went on.
  const int played = run.Find({{"kind", "turn"}}, result);
  ASSERT_GE(played, 0);
  EXPECT_EQ(Height(run.trace[played]["board"]), 6);
  // The game was lost again later, and that loss offered nothing.
  const auto overs = run.Of("gameover");
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_GT(overs[0]["t"].get<double>(), run.trace[played]["t"].get<double>());
  EXPECT_EQ(StoredCounters().value("videoReward", ""), "success");
}

TEST_F(AdvertTest, WithAdvertsOffOrTheOfferSwitchedOffNoOfferIsMade) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"GEMGLIDE_ADS=off", {{"GEMGLIDE_ADS", "off"}}, {"--until-idle"}},
      {"the offer's tunable", {}, {"--until-idle", "--tunable", "SecondChanceEnabled=false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StoreGame(LostBoard()));
    const GameRun run = Headless(c.args, c.env);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.Count(kOffer), 0);
    EXPECT_GE(run.Find({{"kind", "dialog"}, {"name", "GameOverDialog"}, {"action", "open"}}), 0) << run.log;
    if (c.env.count("GEMGLIDE_ADS")) {
      // Nothing ever loads or shows.
      for (const json& line : run.Of("ad")) EXPECT_FALSE(line.contains("format")) << line;
    }
  }
}

TEST_F(AdvertTest, ACardClosedBeforeItsRewardEndsTheGameWithAFail) {
  const GameRun run = Headless({"--autoplay", "--games", "1"},
                           {{"GEMGLIDE_ADS", "plan:" + Plan("rewarded close-before-reward\n")}});
  ASSERT_EQ(run.status, 0) << run.log;
  const int result = run.Find({{"kind", "ad"}, {"op", "result"}, {"purpose", "SecondChance"}});
  ASSERT_GE(result, 0);
  EXPECT_EQ(run.trace[result]["result"], "fail");
  EXPECT_EQ(run.Find({{"kind", "ad"}, {"op", "reward"}}), -1);
  EXPECT_EQ(run.Find({{"kind", "turn"}}, result), -1);  // no more play
  EXPECT_EQ(run.Of("gameover").size(), 1u);
  EXPECT_EQ(StoredCounters().value("videoReward", ""), "fail");
}

TEST_F(AdvertTest, ABadPlanLineStopsStartUpNamingItsLine) {
  const GameRun run = Headless({"--until-idle"}, {{"GEMGLIDE_ADS", "plan:" + Plan("rewarded ok\n\nrewarded later\n")}});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.log.find("plan.txt:3: expected \"rewarded\" followed by one of"), std::string::npos) << run.log;
}

TEST_F(AdvertTest, AKillDuringTheAdvertResumesTheLostBoardAndOffersAgain) {
  // Nine rows: the slide of the top row's block, then the rise, lose the
  // game. A long card, so that the kill surely lands while it shows.
  ASSERT_TRUE(StoreGame(LongBlockRows(9)));
  const std::string trace = dir + "/killed.jsonl";
  const std::string moves = dir + "/moves.txt";
  std::ofstream(moves) << "64 1\npress playOn\nwait 3000\n";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "3", "--moves", moves, "--trace", trace, "--data-dir",
                      dir + "/data"},
                     {{"GEMGLIDE_AD_CARD_SECONDS", "3600"}}, dir + "/killed.log");
  ASSERT_TRUE(WaitForText(trace, "\"op\":\"shown\"", kRunSeconds)) << ReadFile(game.outPath);
  kill(game.pid, SIGKILL);
  ASSERT_EQ(WaitExit(game, kToolSeconds), 128 + SIGKILL);
  // The lost board is stored, with the slide that lost it; the second
  // chance is not used.
  const auto lost = StoredValue(dir, "BLOCKS_DATA");
  ASSERT_TRUE(lost);
  EXPECT_EQ(Height(json::parse(*lost)), 10);
  EXPECT_EQ(StoredCounters().value("SlideNumber", 0), 1);
  EXPECT_NE(StoredValue(dir, "SECONDCHANCE_USED").value_or(""), "yes");

  const GameRun again = Headless({"--until-idle"});
  ASSERT_EQ(again.status, 0) << again.log;
  EXPECT_EQ(again.Count(kOffer), 1);  // the same loss, offered again
  EXPECT_EQ(StoredValue(dir, "BLOCKS_DATA").value_or(""), *lost);
  EXPECT_EQ(StoredValue(dir, "SCORE_CUR").value_or(""), "37");
}

// ---- The gold and split offers ----

// With their switches on, each offer opens, its advert pays and the turn
// goes on from there.
TEST_F(AdvertTest, EachSwitchedOnOfferOpensPaysAndHandsTheBoardBackToTheTurn) {
  struct Case {
    const char* name;
    std::string board;
    const char* tunable;
    const char* moves;
    json opened;  // the trace line of the offer
    const char* purpose;
  };
  const Case cases[] = {
      {"the gold dialog", GoldBoard(), "SpecialGoldAdClear=true", "20 1\npress playOn\nwait-ad\npress close\n",
       {{"kind", "dialog"}, {"name", "SpecialGoldDialog"}, {"action", "open"}}, "SpecialGold"},
      {"the split badge", DangerBoard(), "B421Switch=true", "press b421\nwait-ad\npress close\n",
       {{"kind", "effect"}, {"op", "AddB421Eff"}, {"args", "64"}}, "B421"},
      {"the split dialog", DangerBoard(), "B43221Switch=true", "press ad\nwait-ad\npress close\n",
       {{"kind", "dialog"}, {"name", "B43221Dialog"}, {"action", "open"}}, "B43221"},
      {"the top-row second chance", LongBlockRows(9), "B43221And1HangSwitch=true",
       "64 1\npress playOn\nwait-ad\npress close\n", kOffer, "B43221And1Hang"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StoreGame(c.board));
    std::ofstream(dir + "/moves.txt") << c.moves;
    const GameRun run = Headless({"--moves", dir + "/moves.txt", "--until-idle", "--tunable", c.tunable});
    ASSERT_EQ(run.status, 0) << run.log;
    const int opened = run.Find(c.opened);
    const int result = run.Find({{"kind", "ad"}, {"op", "result"}, {"purpose", c.purpose}}, opened);
    ASSERT_GE(opened, 0);
    ASSERT_GE(result, 0);
    EXPECT_EQ(run.trace[result]["result"], "success");
    // The paid turn settles, and the board takes moves again.
    EXPECT_GE(run.Find({{"kind", "turn"}}, result), 0);
    const json counters = StoredCounters();
    if (std::string(c.purpose) == "SpecialGold") {
      EXPECT_EQ(counters.value("SpecialGoldVideoShow", 0), 1);
      EXPECT_EQ(counters.value("SpecialGoldShake", 0), 1);  // the replay had the gold effect
    } else if (std::string(c.purpose) == "B421") {
      EXPECT_TRUE(counters.value("b421_Use", false));
      EXPECT_GT(counters.value("DWAD_REMAINING_STEP", 0), 0);
    } else if (std::string(c.purpose) == "B43221") {
      EXPECT_TRUE(counters.value("DWAD_USE", false));
      EXPECT_GE(run.Find({{"kind", "dialog"}, {"name", "B43221Dialog"}, {"action", "close"}}, opened), 0);
    } else {
      // The top row went and every long block split: no block of three or more.
      EXPECT_TRUE(counters.value("DWAD_USE", false));
      const json board = json::parse(StoredValue(dir, "BLOCKS_DATA").value_or("[]"));
      ASSERT_EQ(board.size(), static_cast<std::size_t>(kCells));
      EXPECT_LT(Height(board), kCells / kColumns);
      for (const json& cell : board) EXPECT_LE(cell[0].get<int>(), 2) << cell;
    }
  }
}

// A gold block not yet earned counts down with the switch on, and turns
// ordinary (and is stored so) when its count-down runs out.
TEST_F(AdvertTest, AGoldBlocksCountDownRunsOutAndItTurnsOrdinary) {
  ASSERT_TRUE(StoreGame(GoldBoard()));
  std::ofstream(dir + "/moves.txt") << "wait 6\n";
  const GameRun run = Headless({"--moves", dir + "/moves.txt", "--tunable", "SpecialGoldCountDownSwitch=true",
                                "--tunable", "SpecialGoldCountDownNum=3"});
  ASSERT_EQ(run.status, 0) << run.log;
  const int started = run.Find({{"kind", "effect"}, {"op", "AddSpecialEffGoldCountDown"}});
  const int ended = run.Find({{"kind", "effect"}, {"op", "ShowClearSpecialEdgeEff"}}, started);
  ASSERT_GE(started, 0);
  ASSERT_GE(ended, 0);
  // From 3 to 0, one number a second.
  EXPECT_NEAR(run.trace[ended]["t"].get<double>() - run.trace[started]["t"].get<double>(), 4.0, 0.5);
  const json board = json::parse(StoredValue(dir, "BLOCKS_DATA").value_or("[]"));
  ASSERT_EQ(board.size(), static_cast<std::size_t>(kCells));
  for (const json& cell : board) EXPECT_EQ(cell[3].get<int>(), 0) << cell;
}

// A split advert that fails or closes before its reward gives the board back:
// the next slide is taken.
TEST_F(AdvertTest, ASplitAdvertThatDoesNotPayNeverLeavesTheBoardLocked) {
  struct Case {
    const char* name;
    const char* tunable;
    const char* press;
    const char* plan;
  };
  const Case cases[] = {
      {"the badge's advert fails to show", "B421Switch=true", "b421", "rewarded fail-to-show\n"},
      {"the badge's card closes early", "B421Switch=true", "b421", "rewarded close-before-reward\n"},
      {"the dialog's advert fails to show", "B43221Switch=true", "ad", "rewarded fail-to-show\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StoreGame(DangerBoard()));
    std::ofstream(dir + "/moves.txt") << "press " << c.press << "\nwait 5\n70 1\n";
    const GameRun run = Headless({"--moves", dir + "/moves.txt", "--until-idle", "--tunable", c.tunable},
                                 {{"GEMGLIDE_ADS", "plan:" + Plan(c.plan)}});
    ASSERT_EQ(run.status, 0) << run.log;
    const int result = run.Find({{"kind", "ad"}, {"op", "result"}});
    ASSERT_GE(result, 0);
    EXPECT_EQ(run.trace[result]["result"], "fail");
    EXPECT_EQ(StoredCounters().value("SlideNumber", 0), 1);  // the slide after it was played
    EXPECT_FALSE(StoredCounters().value("b421_Clk", true));  // as if declined
    EXPECT_FALSE(StoredCounters().value("DWAD_CLICK", true));
  }
}

// A run killed while the split advert plays, or while the second chance is
// offered, resumes the stored board; the offer is made again and nothing was
// granted.
TEST_F(AdvertTest, AKillDuringASplitAdvertOrTheSecondChanceOfferResumesTheStoredBoard) {
  struct Case {
    const char* name;
    std::string board;
    const char* moves;
    const char* shows;  // trace text once the advert or the offer is on screen
    json offer;         // the trace line of the offer on the next launch
    const char* tunable;
  };
  const Case cases[] = {
      {"the split badge's advert", DangerBoard(), "press b421\nwait 3000\n", "\"op\":\"shown\"",
       {{"kind", "effect"}, {"op", "AddB421Eff"}}, "B421Switch=true"},
      {"the split dialog's advert", DangerBoard(), "press ad\nwait 3000\n", "\"op\":\"shown\"",
       {{"kind", "dialog"}, {"name", "B43221Dialog"}, {"action", "open"}}, "B43221Switch=true"},
      {"the second-chance offer", LongBlockRows(9), "64 1\nwait 3000\n", "\"name\":\"SecondChanceDialog\"", kOffer,
       "B421Switch=true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StoreGame(c.board));
    const std::string trace = dir + "/killed.jsonl";
    std::filesystem::remove(trace);
    std::ofstream(dir + "/moves.txt") << c.moves;
    Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "3", "--moves", dir + "/moves.txt", "--trace", trace,
                        "--data-dir", dir + "/data", "--tunable", c.tunable},
                       {{"GEMGLIDE_AD_CARD_SECONDS", "3600"}}, dir + "/killed.log");
    ASSERT_TRUE(WaitForText(trace, c.shows, kRunSeconds)) << ReadFile(game.outPath);
    kill(game.pid, SIGKILL);
    ASSERT_EQ(WaitExit(game, kToolSeconds), 128 + SIGKILL);
    const auto stored = StoredValue(dir, "BLOCKS_DATA");
    ASSERT_TRUE(stored);

    const GameRun again = Headless({"--until-idle", "--tunable", c.tunable});
    ASSERT_EQ(again.status, 0) << again.log;
    EXPECT_EQ(again.Count(c.offer), 1);  // offered again
    EXPECT_EQ(StoredValue(dir, "BLOCKS_DATA").value_or(""), *stored);
    EXPECT_EQ(StoredValue(dir, "SCORE_CUR").value_or(""), "37");
    const json counters = StoredCounters();
    EXPECT_FALSE(counters.value("b421_Use", true));
    EXPECT_EQ(counters.value("DWAD_REMAINING_STEP", -1), 0);
    EXPECT_NE(StoredValue(dir, "SECONDCHANCE_USED").value_or(""), "yes");
  }
}

// ---- In a real window ----

// The 1080 x 1920 canvas in the 540 x 960 window: half a pixel per unit,
// y up from the centre.
std::pair<int, int> WindowPoint(double x, double y) { return {static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2)}; }

TEST_F(AdvertTest, InTheWindowTheCardIsWatchedAndClosedWithTheMouseAndTheBandClears) {
  XServer x(dir + "/xvfb.log");
  ASSERT_TRUE(x.Ok()) << ReadFile(dir + "/xvfb.log");
  const std::string trace = dir + "/trace.jsonl";
  auto env = WindowEnv(x.display);
  env["GEMGLIDE_LOAD_TIME"] = "0.2";
  env["GEMGLIDE_AD_CARD_SECONDS"] = "2";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--seed", "5", "--trace", trace}, env, dir + "/game.log");
  ASSERT_GT(game.pid, 0);
  const auto click = [&](std::pair<int, int> at, const std::string& log) {
    return RunTool({"xdotool", "search", "--sync", "--name", "Gem Glide", "mousemove", "--window", "%1",
                    std::to_string(at.first), std::to_string(at.second), "sleep", "0.2", "click", "1"},
                   dir + "/" + log, {{"DISPLAY", x.display}});
  };
  // The offer: "PLAY ON" in the middle of its panel, well within its five seconds.
  ASSERT_TRUE(WaitForText(trace, "\"name\":\"SecondChanceDialog\"", kRunSeconds)) << ReadFile(game.outPath);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the panel has dropped in
  EXPECT_TRUE(click(WindowPoint(0, -380), "play-on.log")) << ReadFile(dir + "/play-on.log");
  ASSERT_TRUE(WaitForText(trace, "\"op\":\"reward\"", kRunSeconds)) << ReadFile(game.outPath);
  // The card's close button, at its top right.
  EXPECT_TRUE(click(WindowPoint(380, 580), "close.log")) << ReadFile(dir + "/close.log");
  ASSERT_TRUE(WaitForText(trace, "\"op\":\"close\",\"purpose\":\"SecondChance\"", kRunSeconds)) << ReadFile(game.outPath);
  ASSERT_TRUE(WaitForText(trace, "\"kind\":\"turn\"", kRunSeconds)) << ReadFile(game.outPath);
  const GameRun run{0, "", ReadTrace(trace)};
  const int result = run.Find({{"kind", "ad"}, {"op", "result"}, {"purpose", "SecondChance"}});
  ASSERT_GE(result, 0);
  EXPECT_EQ(run.trace[result]["result"], "success");
  const int played = run.Find({{"kind", "turn"}}, result);
  ASSERT_GE(played, 0);
  EXPECT_EQ(Height(run.trace[played]["board"]), 6);
  // Asked to end by the system (Escape is the settings key), the game ends cleanly.
  kill(game.pid, SIGTERM);
  EXPECT_EQ(WaitExit(game, kToolSeconds), 0) << ReadFile(game.outPath);
}

}  // namespace
}  // namespace gemglide

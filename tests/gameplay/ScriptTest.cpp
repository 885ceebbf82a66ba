/*
 * Tests the script parser and the player that carries a script out on a live play screen. Text is
 * parsed into commands, a ScriptPlayer component turns them into touches or presses while frames
 * run, and a Trace writes what happened as JSON lines that the tests read back. The advert cases
 * put a fake advert between player and screen, and it must be ticked after each frame to reach its
 * reward. The frame loops are bounded, so a run that hangs ends in a failed check.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Viewport.h"
#include "gameplay/InputModel.h"
#include "gameplay/PlayScreenFixture.h"
#include "gameplay/script/AdvertView.h"
#include "gameplay/script/MoveScript.h"
#include "gameplay/script/ScriptPlayer.h"
#include "gameplay/script/Trace.h"
#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "input/Touchable.h"

namespace gemglide {
namespace {

using test::SetBoard;

// The name given here is the one that parse errors start with, as in "moves.txt:2:".
MoveScript Parse(const std::string& text) {
  std::istringstream in(text);
  return MoveScript::Parse(in, "moves.txt");
}

TEST(MoveScriptTest, ParsesCommandsAndSkipsCommentsAndBlankLines) {
  // Lines of only spaces, tabs, vertical tabs or form feeds are blank.
  const MoveScript script =
      Parse("# opening\n\n\v\n\f\n \t\v\f\r\n11 2\n  press again \nwait 1.5\n3 -1\f\nwait-ad\nbackground\nforeground\n");
  ASSERT_TRUE(script.error.empty()) << script.error;
  ASSERT_EQ(script.commands.size(), 7u);
  EXPECT_EQ(script.commands[0].kind, MoveCommand::Kind::Drag);
  EXPECT_EQ(script.commands[0].pos, 11);
  EXPECT_EQ(script.commands[0].delta, 2);
  // Five skipped lines come before this command: the comment, an empty line and three of only
  // white space. They still count, so error messages match the line numbers an editor shows.
  EXPECT_EQ(script.commands[0].line, 6);
  EXPECT_EQ(script.commands[1].name, "again");
  EXPECT_DOUBLE_EQ(script.commands[2].seconds, 1.5);
  EXPECT_EQ(script.commands[3].delta, -1);
  EXPECT_EQ(script.commands[4].kind, MoveCommand::Kind::WaitAd);
  EXPECT_EQ(script.commands[5].kind, MoveCommand::Kind::Background);
  EXPECT_EQ(script.commands[6].kind, MoveCommand::Kind::Foreground);
}

TEST(MoveScriptTest, BadLinesAreNamed) {
  struct Case {
    // A std::string rather than a char pointer, because some cases contain NUL bytes that would
    // end a C string early.
    std::string text;
    const char* part;
  };
  // One character over the limit, the shortest line that must be refused.
  const std::string longLine(MoveScript::MaxLineLength + 1, '1');
  const Case cases[] = {
      {"11 2\nslide 3\n", "moves.txt:2:"},
      {"80 1", "cell from 0 to 79"},
      {"3 0", "not 0"},
      {"3 9", "from -7 to 7"},
      {"3x 1", "expected \"POS DELTA\""},
      {"press", "press NAME"},
      {"wait -1", "wait SECONDS"},
      {"wait soon", "wait SECONDS"},
      {"wait inf", "wait SECONDS"},
      {"1 2 3", "expected"},
      {"wait-ad 5", "\"wait-ad\" alone"},
      {"foreground now", "\"foreground\" alone"},
      {std::string("\0\0", 2), "moves.txt:1: expected"},
      // Waits a headless run would never see the end of.
      {"wait 1000000", "moves.txt:1: a wait can last at most 3600 seconds"},
      {"wait 3600.5", "at most 3600 seconds"},
      // A line with no end (what /dev/zero gives) is cut off at the limit.
      {"11 2\n" + std::string(10 * MoveScript::MaxLineLength, '\0'), "moves.txt:2: the line is longer than 1024"},
      {"# ok\n" + longLine + "\n", "moves.txt:2: the line is longer than 1024"},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters because some cases hold thousands of bytes.
    SCOPED_TRACE(c.text.substr(0, 40));
    const MoveScript script = Parse(c.text);
    EXPECT_NE(script.error.find(c.part), std::string::npos) << script.error;
  }
}

TEST(MoveScriptTest, LimitsOfAScript) {
  // The longest line and the longest wait are still fine.
  const std::string longest = std::string(MoveScript::MaxLineLength - 4, ' ') + "11 2";
  // 1020 spaces and the four characters of "11 2" make exactly 1024, so the limit itself is still
  // allowed, as is a wait of exactly 3600 seconds.
  const MoveScript fine = Parse(longest + "\nwait 3600\n");
  EXPECT_TRUE(fine.error.empty()) << fine.error;
  EXPECT_EQ(fine.commands.size(), 2u);

  // A script of comments past the size limit stops at the line that crosses it.
  const std::string comment = "# " + std::string(1021, '-') + "\n";  // 1024 bytes a line
  std::string huge;
  // Integer division gives the whole lines that fit, and one more crosses the limit. The error
  // must therefore name the last line.
  const std::size_t lines = MoveScript::MaxScriptBytes / comment.size() + 1;
  huge.reserve(lines * comment.size());
  for (std::size_t i = 0; i < lines; ++i) huge += comment;
  const MoveScript tooBig = Parse(huge);
  EXPECT_NE(tooBig.error.find("moves.txt:" + std::to_string(lines) + ": the script is longer than"), std::string::npos)
      << tooBig.error;
}

// Runs scripts against the screen with the touch input connected. A test either calls Play, which
// expects the player to finish, or adds a ScriptPlayer itself when the run may stop before that.
class ScriptTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    // Comes after the base setup, since it places the screen made there in the scene and adds the
    // input model to it.
    ConnectRealInput();
    // The process id and test name keep tests that run at the same time from writing to the same
    // file.
    tracePath = std::filesystem::temp_directory_path() /
                ("gemglide-trace-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
  }
  void TearDown() override {
    // Detached first, while the screen it was attached to still exists; the base teardown destroys
    // that screen.
    trace.Detach();
    std::filesystem::remove(tracePath);
    TouchManager::ResetState();
    PlatformTouches::ResetState();
    Touchable::ResetState();
    PlayScreenTest::TearDown();
  }
  // Plays the script until the player finishes (bounded); eachFrame runs
  // after every frame.
  void Play(const std::string& text, ScriptOptions options = {}, std::function<void()> eachFrame = nullptr) {
    MoveScript script = Parse(text);
    ASSERT_TRUE(script.error.empty()) << script.error;
    // A test may call Play several times. The trace is opened and attached on the first call and
    // then goes on in the same file.
    if (!traceOpen) {
      std::string error;
      ASSERT_TRUE(trace.Open(tracePath.string(), error)) << error;
      trace.Attach(*screen);
      traceOpen = true;
    }
    // Each call adds a new player component, and player points to the latest. The callback stores
    // the outcome in the fixture, where it stays until another run finishes.
    player = &screenNode->AddComponent<ScriptPlayer>(screen, script, options, [this](bool ok, const std::string& message) {
      finishedOk = ok;
      finishedMessage = message;
    });
    // At most 7200 frames, which is 120 s of game time.
    for (int i = 0; i < 60 * 120 && !player->Done(); ++i) {
      Frames(1);
      // Ends the platform's touch frame after the screen has run, so the frame's touches are still
      // there when the input model updates.
      PlatformTouches::EndFrame();
      if (eachFrame) eachFrame();
    }
    ASSERT_TRUE(player->Done());
  }
  // Reads the whole file again on each call, so it can be used while the trace is still open and
  // sees the lines written so far.
  std::vector<nlohmann::json> TraceLines(const std::string& kind) const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (j["kind"] == kind) lines.push_back(j);
    }
    return lines;
  }
  Trace trace;
  bool traceOpen = false;
  std::filesystem::path tracePath;
  ScriptPlayer* player = nullptr;
  bool finishedOk = false;
  std::string finishedMessage;
};

TEST_F(ScriptTest, AScriptedDragPlaysATurnAndTracesIt) {
  Tables(1, 0);
  QueueQuietRows(2);
  Board({"...a....", "bbbb.ccc", "ddddeee."});
  // Cell 19 is row 2, column 3. One step right puts the block over column 4, the gap in row 1.
  Play("# slide the single block over the gap\n19 1\n", {false, 1, true});
  EXPECT_TRUE(finishedOk) << finishedMessage;
  const auto turns = TraceLines("turn");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]["slides"], 1);
  // The full row has eight cells at a unit score of 1. Row 0 still has its own gap at column 7 and
  // adds nothing.
  EXPECT_EQ(turns[0]["score"], 8);  // the block fell into row 1's gap and cleared it
  EXPECT_EQ(turns[0]["board"].size(), 80u);
  EXPECT_EQ(turns[0]["board"], nlohmann::json::parse(Blocks::ToJson(Blocks::GetBlocksData())));  // the stored form
  EXPECT_GT(turns[0]["t"].get<double>(), 0.0);
  bool heardClear = false;
  for (const auto& s : TraceLines("sound")) heardClear |= s["name"] == "clear_1";
  EXPECT_TRUE(heardClear);
  EXPECT_FALSE(TraceLines("flush").empty());
  EXPECT_FALSE(TraceLines("effect").empty());
}

TEST_F(ScriptTest, ACommandThatCannotBePerformedStopsTheRun) {
  Tables(1, 0);
  Board({"aa......"});
  Play("0 1\n5 1\n", {false, 1, true});
  EXPECT_FALSE(finishedOk);
  EXPECT_NE(finishedMessage.find("line 2"), std::string::npos) << finishedMessage;
  EXPECT_NE(finishedMessage.find("no block has its head at cell 5"), std::string::npos) << finishedMessage;
}

TEST_F(ScriptTest, AGameOverBoardIsLeftByPressingAgain) {
  Tables(1, 0);
  QueueQuietRows(2);
  // One block in each of the ten rows, so the stack already reaches the top of the board.
  Board(std::vector<std::string>(10, "a......."));
  // Ends a turn without a slide. Play attaches the trace after this call, yet the trace still
  // records the game over, because that comes in the frames that follow.
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  Play("press again\n", {false, 1, true});
  EXPECT_TRUE(finishedOk) << finishedMessage;
  const auto overs = TraceLines("gameover");
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_EQ(overs[0]["stars"], 1);
  bool closed = false;
  for (const auto& d : TraceLines("dialog")) closed |= d["name"] == "GameOverDialog" && d["action"] == "close";
  EXPECT_TRUE(closed);
  EXPECT_LT(Blocks::GetHangNum(), 10);  // a new game
}

TEST_F(ScriptTest, AutoplayKeepsPlaying) {
  Tables(10, 3);
  screen->ResetData();
  ScriptOptions options;
  options.autoplay = true;
  options.games = 1;
  // Stop after a while by giving a bounded run: the game either ends or
  // many turns are played.
  MoveScript script;
  std::string error;
  // The trace is opened here and not through Play, which would fail if the player were not done
  // when the frames run out.
  ASSERT_TRUE(trace.Open(tracePath.string(), error));
  trace.Attach(*screen);
  player = &screenNode->AddComponent<ScriptPlayer>(screen, script, options, [](bool, const std::string&) {});
  // 3600 frames are one minute of game time, in which at least 20 turns have to be played.
  for (int i = 0; i < 60 * 60 && !player->Done(); ++i) {
    Frames(1);
    PlatformTouches::EndFrame();
  }
  EXPECT_GE(TraceLines("turn").size(), 20u);
}

// An advert as a script sees it: shown when the screen asks for one, with
// its reward after a second (or never, when it closes by itself halfway).
struct FakeAdvert : AdvertView {
  bool showing = false;
  int frames = 0;
  // Counted in ticks. With one tick per frame, 60 make one second.
  int rewardAfter = 60;
  bool closeActive = true;
  bool closesItself = false;
  std::function<void(bool rewarded)> closed;
  bool Showing() const override { return showing; }
  // False once the advert has closed, however long it ran.
  bool Rewardable() const override { return showing && frames >= rewardAfter; }
  bool PressClose() override {
    if (!showing || !closeActive) return false;
    Close();
    return true;
  }
  void Close() {
    // Read before showing is cleared, because Rewardable returns false as soon as the advert is no
    // longer showing.
    const bool rewarded = Rewardable();
    showing = false;
    if (closed) closed(rewarded);
  }
  void Tick() {
    if (!showing) return;
    ++frames;
    // With the default of 60 this closes the advert at tick 30, so closed receives false.
    if (closesItself && frames == rewardAfter / 2) Close();
  }
};

// Adds an advert that the screen opens through its reward hook and the script player sees through
// its options.
class ScriptAdvertTest : public ScriptTest {
 protected:
  // A lost game whose second-chance offer opens the advert.
  void LostGameWithAnOffer() {
    Tables(1, 0);
    QueueQuietRows(2);
    Board(std::vector<std::string>(10, "a......."));
    Constant::SecondChanceEnabled = true;
    GamePlayDialog::SetRewardAdQuery([] { return true; });
    GamePlayDialog::SetRewardAdPlayer([this](RewardVideoPlayType) {
      // Opening only sets the state. The frame count starts again at 0, so an earlier advert
      // cannot count towards this reward.
      advert.showing = true;
      advert.frames = 0;
    });
    advert.closed = [this](bool rewarded) {
      // A paid advert reports true. One closed early reports no value at all, not false.
      screen->SecondChanceResult(rewarded ? std::optional<bool>(true) : std::nullopt);
    };
    // Last, because the offer and advert hooks must be in place before the game is lost.
    screen->MoveEnd(std::nullopt, nullptr, false, true);
  }
  ScriptOptions Options(bool autoplay = false) {
    ScriptOptions options{autoplay, 1, !autoplay, &advert};
    return options;
  }
  FakeAdvert advert;
};

TEST_F(ScriptAdvertTest, WaitAdWaitsForTheRewardAndPressCloseClosesTheAdvert) {
  LostGameWithAnOffer();
  Play("press playOn\nwait-ad\npress close\n", Options(), [this] { advert.Tick(); });
  EXPECT_TRUE(finishedOk) << finishedMessage;
  // Shows that wait-ad really held the script back: a press before the reward would have closed
  // the advert with fewer frames.
  EXPECT_GE(advert.frames, advert.rewardAfter);
  EXPECT_TRUE(Player::IsSecondChanceUsed());
  EXPECT_FALSE(advert.showing);
}

TEST_F(ScriptAdvertTest, CommandsThatTheAdvertCannotTakeStopTheRun) {
  struct Case {
    const char* script;
    bool closeActive;
    bool closesItself;
    const char* says;
  };
  const Case cases[] = {
      {"press playOn\npress again\n", true, false, "line 2 (\"press again\"): an advert covers the screen"},
      {"press playOn\n3 1\n", true, false, "line 2 (\"3 1\"): an advert covers the board"},
      {"press playOn\npress close\n", false, false, "line 2 (\"press close\"): the advert's close button is not active"},
      {"press playOn\nwait-ad\n", true, true, "line 2 (\"wait-ad\"): the advert closed before it gave its reward"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The cases share one screen, so the items, the dialog and the used second chance of the case
    // before are removed, or no new offer could follow. The fresh advert also drops its old
    // callback, which LostGameWithAnOffer sets again.
    screen->RemoveAllBlockItems();
    ManagerDialog::DestroyDialog("GameOverDialog");
    Player::ResetSecondChanceUsed();
    advert = FakeAdvert{};
    advert.closeActive = c.closeActive;
    advert.closesItself = c.closesItself;
    LostGameWithAnOffer();
    Play(c.script, Options(), [this] { advert.Tick(); });
    EXPECT_FALSE(finishedOk);
    EXPECT_NE(finishedMessage.find(c.says), std::string::npos) << finishedMessage;
  }
}

TEST_F(ScriptAdvertTest, AutoplayTakesTheOfferAndClosesTheAdvertOnceItHasPaid) {
  LostGameWithAnOffer();
  ScriptOptions options = Options(true);
  MoveScript script;
  std::string error;
  ASSERT_TRUE(trace.Open(tracePath.string(), error));
  trace.Attach(*screen);
  player = &screenNode->AddComponent<ScriptPlayer>(screen, script, options, [](bool, const std::string&) {});
  for (int i = 0; i < 60 * 20 && !Player::IsSecondChanceUsed(); ++i) {
    Frames(1);
    PlatformTouches::EndFrame();
    advert.Tick();
  }
  EXPECT_TRUE(Player::IsSecondChanceUsed());
  EXPECT_FALSE(advert.showing);
  // The tick runs after the frame. Tick 60 makes the reward due, and in the next frame the player
  // closes the advert before another tick, so the count stays at 60. A player that waited longer
  // would leave a higher count.
  EXPECT_EQ(advert.frames, advert.rewardAfter);  // closed in the frame after it paid
}

}  // namespace
}  // namespace gemglide

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Viewport.h"
#include "gameplay/InputModel.h"
#include "gameplay/PlayScreenFixture.h"
#include "gameplay/script/MoveScript.h"
#include "gameplay/script/ScriptPlayer.h"
#include "gameplay/script/Trace.h"
#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "input/Touchable.h"

namespace gemglide {
namespace {

using test::SetBoard;

MoveScript Parse(const std::string& text) {
  std::istringstream in(text);
  return MoveScript::Parse(in, "moves.txt");
}

TEST(MoveScriptTest, ParsesCommandsAndSkipsCommentsAndBlankLines) {
  const MoveScript script = Parse("# opening\n\n11 2\n  press again \nwait 1.5\n3 -1\n");
  ASSERT_TRUE(script.error.empty()) << script.error;
  ASSERT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(script.commands[0].kind, MoveCommand::Kind::Drag);
  EXPECT_EQ(script.commands[0].pos, 11);
  EXPECT_EQ(script.commands[0].delta, 2);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[1].name, "again");
  EXPECT_FLOAT_EQ(script.commands[2].seconds, 1.5f);
  EXPECT_EQ(script.commands[3].delta, -1);
}

TEST(MoveScriptTest, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* part;
  };
  for (const Case& c : {Case{"11 2\nslide 3\n", "moves.txt:2:"}, Case{"80 1", "cell from 0 to 79"},
                        Case{"3 0", "not 0"}, Case{"3 9", "from -7 to 7"}, Case{"3x 1", "expected \"POS DELTA\""},
                        Case{"press", "press NAME"}, Case{"wait -1", "wait SECONDS"}, Case{"wait soon", "wait SECONDS"},
                        Case{"1 2 3", "expected"}}) {
    SCOPED_TRACE(c.text);
    const MoveScript script = Parse(c.text);
    EXPECT_NE(script.error.find(c.part), std::string::npos) << script.error;
  }
}

class ScriptTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    ConnectRealInput();
    tracePath = std::filesystem::temp_directory_path() /
                ("gemglide-trace-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
  }
  void TearDown() override {
    trace.Detach();
    std::filesystem::remove(tracePath);
    TouchManager::ResetState();
    PlatformTouches::ResetState();
    Touchable::ResetState();
    PlayScreenTest::TearDown();
  }
  // Plays the script until the player finishes (bounded).
  void Play(const std::string& text, ScriptOptions options = {}) {
    MoveScript script = Parse(text);
    ASSERT_TRUE(script.error.empty()) << script.error;
    std::string error;
    ASSERT_TRUE(trace.Open(tracePath.string(), error)) << error;
    trace.Attach(*screen);
    player = &screenNode->AddComponent<ScriptPlayer>(screen, script, options, [this](bool ok, const std::string& message) {
      finishedOk = ok;
      finishedMessage = message;
    });
    for (int i = 0; i < 60 * 120 && !player->Done(); ++i) {
      Frames(1);
      PlatformTouches::EndFrame();
    }
    ASSERT_TRUE(player->Done());
  }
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
  std::filesystem::path tracePath;
  ScriptPlayer* player = nullptr;
  bool finishedOk = false;
  std::string finishedMessage;
};

TEST_F(ScriptTest, AScriptedDragPlaysATurnAndTracesIt) {
  Tables(1, 0);
  QueueQuietRows(2);
  Board({"...a....", "bbbb.ccc", "ddddeee."});
  Play("# slide the single block over the gap\n19 1\n", {false, 1, true});
  EXPECT_TRUE(finishedOk) << finishedMessage;
  const auto turns = TraceLines("turn");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]["slides"], 1);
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
  Board(std::vector<std::string>(10, "a......."));
  screen->MoveEnd(std::nullopt, "", false, true);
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
  ASSERT_TRUE(trace.Open(tracePath.string(), error));
  trace.Attach(*screen);
  player = &screenNode->AddComponent<ScriptPlayer>(screen, script, options, [](bool, const std::string&) {});
  for (int i = 0; i < 60 * 60 && !player->Done(); ++i) {
    Frames(1);
    PlatformTouches::EndFrame();
  }
  EXPECT_GE(TraceLines("turn").size(), 20u);
}

}  // namespace
}  // namespace gemglide

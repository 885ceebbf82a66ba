// One reset for the whole process: what a case leaves behind in any layer
// (the board, the tunables, the profile, the engine's clocks and scene, the
// sinks and hooks) is gone after ProcessState::ResetAll, as a fresh process
// would have it.
#include "data/ProcessState.h"
#include "gameplay/HostServices.h"
#include "gameplay/PlayScreenFixture.h"
#include "profile/Statistics.h"

namespace gemglide {
namespace {

TEST(ProcessResetTest, EveryLayerIsBackToItsStartUpState) {
  int calls = 0;
  test::SetBoard({"aabbccdd"});
  ReadyQueue::ReadyBlocksData().push_back({MakeRecord(1, 1, 0)});
  Constant::SceneVersion = "3";
  Constant::PreviousBlocks = BoardData{};
  Player::SetCurScore(1234);
  Time::Advance(Time::FrameSeconds);
  Delay::Run([&] { ++calls; }, 0.0f);
  Scene::Root().AddChild("left over");
  Statistics::SetSink([&](const std::string&, const std::string&, const nlohmann::json&) { ++calls; });
  GamePlayDialog::SetSoundPlayer([&](const std::string&) { ++calls; });
  HostServices::Hooks hooks;
  hooks.submitBaseData = [&] { ++calls; };
  HostServices::Set(hooks);

  ProcessState::ResetAll();

  EXPECT_EQ(Blocks::GetHangNum(), 0);
  EXPECT_TRUE(ReadyQueue::ReadyBlocksData().empty());
  EXPECT_EQ(Constant::SceneVersion, "");
  EXPECT_FALSE(Constant::PreviousBlocks);
  EXPECT_EQ(Player::GetCurScore(), 0);
  EXPECT_EQ(Time::FrameCount(), 0);
  EXPECT_EQ(Delay::PendingCount(), 0);
  EXPECT_EQ(Scene::Root().ChildCount(), 0u);
  // No sink or hook of the case is called any more.
  Statistics::Send("game_start");
  HostServices::SubmitBaseData();
  Delay::Advance(1.0f);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace gemglide

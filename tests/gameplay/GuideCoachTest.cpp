// The line of text of the guided first game: one per guided move from the
// guide's table, praise for the move done, nudges for a wrong block or
// distance, and the last word when the guide is over.
#include "engine/FrameRequests.h"
#include "gameplay/PlayScreenFixture.h"
#include "presentation/guide/GuideCoach.h"

namespace gemglide {
namespace {

class GuideCoachTest : public test::PlayScreenTest {
 protected:
  void Drag(int pos, int columns) {
    BlockItem* item = screen->GetBlockItemByPosIndex(pos);
    ASSERT_NE(item, nullptr);
    item->OnPointerDown();
    item->OnBeginDrag({0.0f, 0.0f});
    item->OnDrag({static_cast<float>(columns * Constant::BlockWidth), 0.0f});
    item->OnEndDrag();
    item->OnPointerUp();
  }
  // The guided game's opening: the move is the length-3 block on cell 11,
  // two columns right, into the gap of the row below.
  GuideCoach& StartOpening() {
    SetGuide(0, false);
    GuideCoach& coach = *screenNode->AddChild(GuideCoach::MakeCoach()).GetComponent<GuideCoach>();
    Tables(1, 0);
    QueueQuietRows(2);
    Board({"aa.bbb..", "ccddd..."});
    PlayScreenTest::Frames(2);  // the coach starts and reads the guide's table
    return coach;
  }
  static int Frames(float seconds) { return static_cast<int>(seconds * 60.0f) + 1; }
};

TEST_F(GuideCoachTest, TheGuideSaysWhatTheHandShowsPraisesAndNudges) {
  GuideCoach& coach = StartOpening();
  EXPECT_EQ(coach.Shown(), "Slide this block two columns right to fill the row");

  Drag(8, 1);  // another block
  EXPECT_EQ(coach.Shown(), "Not that one: slide the block under the hand");
  PlayScreenTest::Frames(Frames(GuideCoach::NudgeSeconds));
  EXPECT_EQ(coach.Shown(), "Slide this block two columns right to fill the row");
  Drag(11, 1);  // the right block, not far enough
  EXPECT_EQ(coach.Shown(), "Close! Slide it to the outlined place");
  EXPECT_EQ(Player::GetGuideStep(), 0);

  Drag(11, 2);
  EXPECT_EQ(coach.Shown(), "Well done!");
  EXPECT_EQ(Player::GetGuideStep(), 1);
  ASSERT_GE(FramesUntilInput(), 0);
  PlayScreenTest::Frames(Frames(GuideCoach::PraiseSeconds));
  EXPECT_EQ(coach.Shown(), "Slide it right: it drops into the gap below");

  // The guide over: the last word, for a while.
  EndGuide();
  PlayScreenTest::Frames(1);
  EXPECT_EQ(coach.Shown(), "You're ready! Fill rows and keep the board low");
  // A resting window is asked to wake when the line is due to go.
  FrameRequests::BeginFrame();
  PlayScreenTest::Frames(1);
  ASSERT_TRUE(FrameRequests::EarliestAfter());
  EXPECT_LE(*FrameRequests::EarliestAfter(), GuideCoach::ReadySeconds);
  PlayScreenTest::Frames(Frames(GuideCoach::ReadySeconds));
  EXPECT_EQ(coach.Shown(), "");
}

TEST_F(GuideCoachTest, ATapOnAnotherBlockNudgesATapOnTheGuidedBlockDoesNot) {
  GuideCoach& coach = StartOpening();
  const std::string line = coach.Shown();
  ASSERT_FALSE(line.empty());

  Drag(11, 0);  // the guided block, not moved
  EXPECT_EQ(coach.Shown(), line);
  Drag(8, 0);  // another block, not moved
  EXPECT_EQ(coach.Shown(), "Not that one: slide the block under the hand");
  EXPECT_EQ(Player::GetGuideStep(), 0);
}

TEST_F(GuideCoachTest, EveryGuidedMoveOfBothGuidesHasItsLine) {
  Tools::LoadAssetAsync(GuideCoach::TextsKey, [](const TextAssetResult& result) {
    ASSERT_TRUE(result.ok) << result.error;
    std::string error;
    const auto texts = GuideTexts::Parse(result.text, error);
    ASSERT_TRUE(texts) << error;
    for (const char* version : {"", "new"}) {
      Constant::GuideVersion = version;
      Player::ResetState();  // the step table follows the version
      int steps = 0;
      for (int step = 0; const auto move = Player::GetGuideStepData(step); ++step, ++steps) {
        EXPECT_NE(texts->StepText(version, (*move)[0], (*move)[1]), nullptr) << "guide \"" << version << "\" step " << step;
      }
      EXPECT_GT(steps, 2) << version;
    }
  });
}

TEST_F(GuideCoachTest, ADamagedTableIsNamedAndTheGuideGoesOnSilently) {
  const struct {
    const char* json;
    const char* says;
  } cases[] = {
      {"[]", "not a JSON object"},
      {R"({"steps": [{"from": 11, "text": "x"}]})", "steps[0]."},
      {R"({"steps": [{"from": 11, "to": 5, "text": ""}], "praise": ["a"]})", "steps[0].\"text\""},
      {R"({"steps": [], "praise": []})", "\"praise\""},
      {R"({"steps": [], "praise": ["a"], "wrongBlock": "b", "wrongDistance": "c"})", "\"ready\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(GuideTexts::Parse(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // Without its table the coach says nothing and the guided move still works.
  Tools::SetAssetLoader(nullptr);
  GuideCoach& coach = StartOpening();
  EXPECT_EQ(coach.Shown(), "");
  Drag(11, 2);
  EXPECT_EQ(Player::GetGuideStep(), 1);
}

}  // namespace
}  // namespace gemglide

// The notice that progress cannot be saved: shown once for each kind of
// failure, for a few seconds, with the reason.
#include <gtest/gtest.h>

#include <vector>

#include "app/SaveNotice.h"
#include "engine/FrameRequests.h"
#include "engine/Node.h"

namespace gemglide {
namespace {

TEST(SaveNoticeTest, EachKindOfFailureIsToldOnceForAFewSeconds) {
  auto root = Node::Create("GameScene");
  SaveNotice& notice = SaveNotice::AddTo(*root);
  SaveProblem problem = SaveProblem::None;
  notice.lastProblem = [&] { return problem; };
  std::vector<std::string> shown;
  notice.onShown = [&](const std::string& text) { shown.push_back(text); };
  const auto frames = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) notice.LateUpdate(1.0f / 60.0f);
  };

  frames(1);
  EXPECT_FALSE(notice.Showing());
  problem = SaveProblem::DiskFull;
  frames(1);
  EXPECT_TRUE(notice.Showing());
  EXPECT_EQ(notice.ShownText(), "The disk is full.");
  // A resting window loop is asked to wake when the panel is due to go.
  FrameRequests::BeginFrame();
  notice.LateUpdate(1.0f / 60.0f);
  ASSERT_TRUE(FrameRequests::EarliestAfter());
  EXPECT_NEAR(*FrameRequests::EarliestAfter(), SaveNotice::kShowSeconds - 1.0, 0.05);
  frames(SaveNotice::kShowSeconds);
  EXPECT_FALSE(notice.Showing()) << "it goes after a while although saves still fail";

  problem = SaveProblem::None;  // a save went through
  frames(1);
  problem = SaveProblem::DiskFull;  // and the disk is full again: already told
  frames(1);
  EXPECT_FALSE(notice.Showing());
  problem = SaveProblem::InUse;  // a new reason is told
  frames(1);
  EXPECT_TRUE(notice.Showing());
  EXPECT_EQ(shown, (std::vector<std::string>{"Progress cannot be saved: the disk is full.",
                                             "Progress cannot be saved: another program is using the profile."}));
  EXPECT_EQ(root->Children().back()->Name(), SaveNotice::kNodeName) << "drawn above everything before it";
}

}  // namespace
}  // namespace gemglide

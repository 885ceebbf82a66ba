/*
 * Drives a one-second count from 0 to 1000 by hand-fed frames and checks the label halfway, at the
 * end, and that the end callback ran.
 */
#include "presentation/NumChange.h"

#include <gtest/gtest.h>

#include "data/Constant.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/Tweens.h"

namespace gemglide {
namespace {

TEST(NumChangeTest, CountsAtAnEvenPaceWhateverTheGameSpeed) {
  Tweens::ResetState();
  Constant::ResetToDefaults();
  auto node = Node::Create("text");
  Label& label = node->AddComponent<Label>();
  label.SetText("0");
  bool ended = false;
  NumChange(label, 1000, 1.0f, nullptr, false, [&ended] { ended = true; });
  const float frame = 1.0f / 60.0f;
  for (int i = 0; i < 30; ++i) Tweens::Advance(0.0f, frame);  // game time stopped: the count goes on
  EXPECT_NEAR(std::stoi(label.Text()), 500, 20);
  // The 31st frame is one to spare, so rounding in the summed 1/60 s steps can't leave the count
  // just short.
  for (int i = 0; i < 31; ++i) Tweens::Advance(0.0f, frame);
  EXPECT_EQ(label.Text(), "1000");
  EXPECT_TRUE(ended);
  Tweens::ResetState();
}

}  // namespace
}  // namespace gemglide

/*
 * Checks the strip that previews the coming row: each block record becomes one pooled bar, placed
 * by column, sized by length and tinted by colour, scene version and special kind. The fixture
 * restores the constants on both sides of a test, because the scene version is shared static
 * state.
 */
#include <gtest/gtest.h>

#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "presentation/ReadyGroup.h"

namespace gemglide {
namespace {

class ReadyGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constant::ResetToDefaults();
    node = Node::Create("readyGroup");
    strip = &node->AddComponent<ReadyGroup>();
  }
  void TearDown() override { Constant::ResetToDefaults(); }
  std::shared_ptr<Node> node;
  ReadyGroup* strip = nullptr;
};

TEST_F(ReadyGroupTest, BarsStandAtTheBlocksColumnsAndLengths) {
  // The first argument is the length in cells and the third the zero-based column: a block of
  // length 1 in column 3 gives x = left + 3 * w and width w.
  strip->UpdateReadyGroup({MakeRecord(2, 1, 0), MakeRecord(1, 4, 3), MakeRecord(3, 5, 5)});
  ASSERT_EQ(strip->Bars().size(), 3u);
  const int left = Constant::BlockGroupEdgeLeft, w = Constant::BlockWidth;
  const std::array<float, 3> xs{float(left), float(left + 3 * w), float(left + 5 * w)};
  const std::array<float, 3> widths{float(2 * w), float(w), float(3 * w)};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(strip->Bars()[i]->position.x, xs[i]);
    EXPECT_FLOAT_EQ(strip->Bars()[i]->size.x, widths[i]);
  }
  EXPECT_EQ(strip->Bars()[1]->GetComponent<Image>()->color, Color::FromBytes(255, 71, 16));
  strip->UpdateReadyGroup({});
  EXPECT_TRUE(strip->Bars().empty());
  EXPECT_EQ(node->ChildCount(), 0u);  // the bars went back to the pool
}

TEST_F(ReadyGroupTest, SceneThreeTintsEveryOrdinaryBarAlike) {
  Constant::SceneVersion = "3";
  // The second argument, the colour, differs among the first three records yet must not affect
  // their tint. The fourth argument makes the last record special, which brings the gold tint and
  // the icon.
  strip->UpdateReadyGroup({MakeRecord(1, 1, 0), MakeRecord(1, 2, 2), MakeRecord(1, 5, 4), MakeRecord(2, 3, 6, 3)});
  const Color blue = Color::FromBytes(19, 130, 255);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(strip->Bars()[static_cast<std::size_t>(i)]->GetComponent<Image>()->color, blue);
  EXPECT_EQ(strip->Bars()[3]->GetComponent<Image>()->color, Color::FromBytes(211, 154, 53));  // gold
  EXPECT_TRUE(strip->Bars()[3]->Find("icon")->ActiveSelf());
  EXPECT_FALSE(strip->Bars()[0]->Find("icon")->ActiveSelf());
}

}  // namespace
}  // namespace gemglide

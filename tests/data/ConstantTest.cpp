/*
 * Checks the shared layout settings: how a new cell size moves the board's edges and sets the
 * scale ratios, and how a reset brings back the defaults. The settings are static, so each size
 * case starts from a reset.
 */
#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

class ConstantTest : public test::CoreStateTest {};

// The left edge is minus four cell widths and the bottom minus five cell heights, half of 8
// columns and 10 rows: 116 gives -464 and -580. A height of 0 means a square cell.
TEST_F(ConstantTest, CellSizeKeepsTheBoardCentred) {
  struct Case {
    int width, height;
    int blockWidth, blockHeight, left, bottom;
    float wRatio, hRatio;
  };
  const Case cases[] = {
      {116, 0, 116, 116, -464, -580, 116.0f / 120, 116.0f / 120},
      {100, 90, 100, 90, -400, -450, 100.0f / 120, 90.0f / 120},
      {120, 120, 120, 120, -480, -600, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Without this reset the second case would be measured against 116 instead of 120.
    Constant::ResetToDefaults();
    Constant::UpdateBlockSize(c.width, c.height);
    EXPECT_EQ(Constant::BlockWidth, c.blockWidth);
    EXPECT_EQ(Constant::BlockHeight, c.blockHeight);
    EXPECT_EQ(Constant::BlockGroupEdgeLeft, c.left);
    EXPECT_EQ(Constant::BlockGroupEdgeBottom, c.bottom);
    EXPECT_FLOAT_EQ(Constant::WRatio, c.wRatio);
    EXPECT_FLOAT_EQ(Constant::HRatio, c.hRatio);
  }
  // Ratios are against the size just before the call.
  Constant::UpdateBlockSize(60, 0);
  EXPECT_FLOAT_EQ(Constant::WRatio, 0.5f);
}

TEST_F(ConstantTest, ResetRestoresTheInitialValues) {
  Constant::SceneVersion = "3";
  Constant::SpecialGoldSwitch = true;
  Constant::EmptyBlockRate[0] = {0, 55};
  Constant::PreviousBlocks = BoardData{};
  Constant::UpdateBlockSize(116, 0);
  Constant::ResetToDefaults();
  EXPECT_EQ(Constant::SceneVersion, "");
  EXPECT_FALSE(Constant::SpecialGoldSwitch);
  EXPECT_TRUE(Constant::EmptyBlockRate[0].empty());
  EXPECT_FALSE(Constant::PreviousBlocks);
  EXPECT_EQ(Constant::BlockWidth, 120);
  // The edge has to return along with the cell size; at 116 it was -580.
  EXPECT_EQ(Constant::BlockGroupEdgeBottom, -600);
  EXPECT_EQ(Constant::SpecialGoldRandom, "100,150,200");
  EXPECT_FLOAT_EQ(Constant::ClearWaitTime, 0.25f);
  EXPECT_EQ(Constant::GameStatusData, nullptr);
}

}  // namespace
}  // namespace gemglide

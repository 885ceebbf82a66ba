/*
 * Checks that the reduced-motion setting starts off, and that switching it stores "on" or "off",
 * flushes the profile data and pauses or resumes the decorative loops. The fixture wipes both
 * static stores around each test and counts flushes through a listener.
 */
#include "presentation/MotionSetting.h"

#include <gtest/gtest.h>

#include "engine/DecorativeLoops.h"
#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

class MotionSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ManagerLocalData::ResetState();
    DecorativeLoops::ResetState();
    ManagerLocalData::SetFlushListener([this](bool) { ++flushes; });
  }
  void TearDown() override {
    ManagerLocalData::ResetState();
    DecorativeLoops::ResetState();
  }
  int flushes = 0;
};

TEST_F(MotionSettingTest, OffUntilSwitchedThenStoredFlushedAndApplied) {
  MotionSetting::InitData();
  EXPECT_FALSE(MotionSetting::GetReduceMotion());
  EXPECT_FALSE(DecorativeLoops::ReduceMotion());

  MotionSetting::SetReduceMotion(true);
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::ReduceMotion), "on");
  EXPECT_EQ(flushes, 1);
  EXPECT_TRUE(DecorativeLoops::ReduceMotion());
  EXPECT_TRUE(DecorativeLoops::Paused());

  // The next start reads it back.
  DecorativeLoops::ResetState();
  // Only the loops were wiped, so the store still holds "on", and InitData has to carry it back to
  // them.
  MotionSetting::InitData();
  EXPECT_TRUE(DecorativeLoops::ReduceMotion());

  MotionSetting::SetReduceMotion(false);
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::ReduceMotion), "off");
  EXPECT_FALSE(DecorativeLoops::Paused());
}

}  // namespace
}  // namespace gemglide

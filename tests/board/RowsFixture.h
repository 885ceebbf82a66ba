// Fixture for the rules that read the player's profile and the game's
// counters: a fresh in-memory store, a profile out of the guided game, the
// shipped-style empty-cell table and a known length row.
#pragma once

#include "board/GameCounters.h"
#include "board/ReadyQueue.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "support/BoardPicture.h"
#include "support/GuideState.h"

namespace gemglide::test {

class RowsTest : public CoreStateTest {
 protected:
  void SetUp() override {
    CoreStateTest::SetUp();
    SetGuide(/*step=*/0, /*ended=*/true);
    Constant::EmptyBlockRate = {std::vector<int>{0, 55}, std::vector<int>{55, 82}, std::vector<int>{82, 100}};
    SetLengthRates({25, 50, 75, 100});
    Tools::SetSeed(2024);
  }
  static void SetGuide(int step, bool ended) { SetGuideState(step, ended); }
  // Cumulative percentages of lengths 1 to 4.
  static void SetLengthRates(std::array<int, 4> c) {
    LengthRateItem row{1, 0, c[0], c[1], c[2], c[3]};
    Blocks::Current().SetCurLengthRate(row);
  }
  static GameStatus& Counters() { return CurrentGameStatus(); }
};

}  // namespace gemglide::test

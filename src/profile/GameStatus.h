// GameStatus: the counters and flags of the game in progress.
//
// One record exists at a time, held by Constant::GameStatusData and replaced
// when a new game starts; it is stored as JSON under "GAME_STATUS" with the
// board after every settled turn, so a resumed game continues with the same
// counters. The members keep their stored names (the JSON keys are exactly
// these names); a stored record that lacks members loads them with the
// initial values below.
#pragma once

#include <memory>
#include <string>

#include "profile/RecordJson.h"

namespace gemglide {

// X(type, name, initial value), in stored order.
#define GEMGLIDE_GAME_STATUS_FIELDS(X)            \
  X(int, SlideNumber, 0)                          \
  X(int, RemoveNumber, 0)                         \
  X(int, ComboNumber, 0)                          \
  X(int, HighComboNumber, 0)                      \
  X(int, GuideTime, 0)                            \
  X(int, ContinueSlide, 0)                        \
  X(int, ContinueRemove, 0)                       \
  X(bool, IsRestart, false)                       \
  X(bool, videoReady, false)                      \
  X(bool, videoShow, false)                       \
  X(std::string, videoReward, "null")             \
  X(bool, interstitialReady, false)               \
  X(bool, interstitialShow, false)                \
  X(bool, interstitialShould, false)              \
  X(bool, continueShow, false)                    \
  X(bool, continueClk, false)                     \
  X(bool, continueShould, false)                  \
  X(int, CurrentLevel, 0)                         \
  X(int, RemoveFrozen, 0)                         \
  X(float, InningTime, 0.0f)                      \
  X(int, clearTypeA, 0)                           \
  X(int, clearTypeA2, 0)                          \
  X(int, clearTypeB, 0)                           \
  X(int, clearTypeB2, 0)                          \
  X(int, clearTypeC, 0)                           \
  X(bool, DWAD_CLICK, false)                      \
  X(bool, DWAD_USE, false)                        \
  X(int, DWAD_CLICK_SLIDENUMBER, 0)               \
  X(int, DWAD_USE_SLIDENUMBER, 0)                 \
  X(int, DWAD_REMAINING_STEP, 0)                  \
  X(bool, b421_Clk, false)                        \
  X(bool, b421_Use, false)                        \
  X(int, b421_Count, 0)                           \
  X(int, b421_SlideNumber, 0)                     \
  X(int, DieToLifeCount, 0)                       \
  X(bool, Combo2Tip, false)                       \
  X(bool, Combo4Tip, false)                       \
  X(bool, Combo7Tip, false)                       \
  X(int, StepScore, 0)                            \
  X(int, AllClearCount, 0)                        \
  X(int, TotalBlockCount, 0)                      \
  X(int, LastBronze, 0)                           \
  X(int, LastGold, 0)                             \
  X(int, SpecialBronze, 0)                        \
  X(int, SpecialGold, 0)                          \
  X(int, SpecialGoldDialog, 0)                    \
  X(int, SpecialGoldVideo, 0)                     \
  X(int, SpecialGoldVideoShow, 0)                 \
  X(int, SpecialGoldInsShow, 0)                   \
  X(int, ScoreWhenSpecialGoldClear, 0)            \
  X(int, StoneCountGenerate, 0)                   \
  X(int, StoneCountClear, 0)                      \
  X(int, RemoveShake, 0)                          \
  X(int, ComboShake, 0)                           \
  X(int, SpecialGoldShake, 0)                     \
  X(int, SpecialBlueSelectShake, 0)               \
  X(int, SpecialBlueSplitShake, 0)                \
  X(bool, IsFirstGetBestScorePreGame, true)

struct GameStatus {
  GEMGLIDE_RECORD_MEMBERS(GEMGLIDE_GAME_STATUS_FIELDS)

  bool operator==(const GameStatus&) const = default;
};

GEMGLIDE_RECORD_JSON(GameStatus, GEMGLIDE_GAME_STATUS_FIELDS)

}  // namespace gemglide

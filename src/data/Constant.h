// Constant: every tunable of the game and the few runtime records that many
// parts of the game reach by name (the per-game counters, the attribution
// flags, the gold-replay snapshot). The play screen, its effect sequencer and
// its achievement banners are not among them: they are wired to each other
// when the screen is built.
//
// All values live in static fields, set at class initialisation and adjusted
// once by start-up; after that only the runtime fields change. The fields are
// listed once, in GEMGLIDE_CONSTANT_FIELDS, which both declares them with
// their initial values and lets tests put the whole class back to those
// values with ResetToDefaults().
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/CellRecord.h"
#include "data/ProcessState.h"

namespace gemglide {

struct GameStatus;
struct AFData;

// Three rows of two ints; row i is the inclusive range of a 0..100 draw that
// gives i + 1 empty cells in a new row. Rows stay empty until start-up fills
// them.
using EmptyBlockRateTable = std::array<std::vector<int>, 3>;

// X(type, name, initial value)
#define GEMGLIDE_CONSTANT_FIELDS(X)                                   \
  /* Board and display geometry */                                    \
  X(int, BlockWidth, 120)                                             \
  X(int, BlockHeight, 120)                                            \
  X(float, WRatio, 1.0f)                                              \
  X(float, HRatio, 1.0f)                                              \
  X(int, BlockGroupEdgeLeft, -480)                                    \
  X(int, BlockGroupEdgeBottom, -600)                                  \
  X(float, DragDelta, 1.0f)                                           \
  X(float, ScreenWidth, 0.0f)                                         \
  X(float, ScreenHeight, 0.0f)                                        \
  X(bool, IsDeviceSoHeight, false)                                    \
  /* Feature switches */                                              \
  X(bool, SpecialRainbowSwitch, false)                                \
  X(bool, SpecialBronzeSwitch, false)                                 \
  X(bool, SpecialGoldSwitch, false)                                   \
  X(bool, StoneSwitch, false)                                         \
  X(bool, IceBlockSwitch, false)                                      \
  X(bool, SecondChanceEnabled, false)                                 \
  X(bool, AchievementSwitch, false)                                   \
  X(bool, B421Switch, false)                                          \
  X(bool, B43221Switch, false)                                        \
  X(bool, B43221And1HangSwitch, false)                                \
  X(bool, LevelToStageSwitch, false)                                  \
  X(bool, LevelUpOtherEffSwitch, false)                               \
  X(bool, VibratorSwitch, false)                                      \
  X(int, VibratorTime, 300)                                           \
  X(int, VibratorAmplitude, 200)                                      \
  X(bool, SpecialGoldAdInterstitialSwitch, false)                     \
  X(bool, SpecialGoldAdRvAndInterSwitch, false)                       \
  X(bool, SpecialGoldAdClear, false)                                  \
  X(bool, SpecialGoldCountDownSwitch, false)                          \
  X(bool, ShowSpecialGoldDialogAnim, false)                           \
  X(bool, ShowRemoveAd, false)                                        \
  X(bool, PropSwitch, false)                                          \
  /* Special, stone and split numbers */                              \
  X(int, BlockSpecialRate, 20)                                        \
  X(int, BlockSpecialHangCountMin, 5)                                 \
  X(int, BlockSpecialHangCountMax, 8)                                 \
  X(std::string, SpecialBronzeRandom, "50,100,50")                    \
  X(std::string, SpecialGoldRandom, "100,150,200")                    \
  X(std::string, SpecialGoldEffWeight, "1:1:1")                       \
  X(int, SpecialGoldEffNoNewBlocksTime, 10)                           \
  X(int, SpecialGoldCountDownNum, 15)                                 \
  X(int, StoneScoreTimes, 4)                                          \
  X(int, StoneScoreGenerate, 6000)                                    \
  X(int, StoneGenerateHang, 10)                                       \
  X(int, StoneMaxCount, 2)                                            \
  X(int, B421NotAddBlockStep, 2)                                      \
  X(int, B43221NotAddBlockStep, 2)                                    \
  X(int, B43221RemoveSlideNumber, 3)                                  \
  X(std::string, B43221BlockPro, "2:1")                               \
  X(int, DifficultyLevel, 6)                                          \
  X(EmptyBlockRateTable, EmptyBlockRate, EmptyBlockRateTable{})       \
  /* Timings, in seconds */                                           \
  X(float, UpAnimTime, 0.2f)                                          \
  X(float, UpEndWaitTime, 0.03f)                                      \
  X(float, DownAnimTime, 0.16f)                                       \
  X(float, DownEndWaitTime, 0.02f)                                    \
  X(float, BlockRemoveTime, 0.3f)                                     \
  X(float, ClearWaitTime, 0.25f)                                      \
  X(float, SpecialClearTime, 0.7f)                                    \
  X(float, SpecialGoldClearTime, 0.3f)                                \
  X(float, SpecialGoldClearIntervalTime, 0.1f)                        \
  X(float, SpecialEdgeClearTime, 0.5f)                                \
  X(float, IceTime, 0.2f)                                             \
  X(float, ScoreUpdateDelayTime, 0.5f)                                \
  X(float, ClearEffDelayTime, 0.12f)                                  \
  X(float, ScoreEffDelayTime, 0.6f)                                   \
  X(float, ClearTipTimeMax, 7.0f)                                     \
  X(float, GuideOneBlockTime, 0.75f)                                  \
  X(float, GuideEdgeWaitTime, 0.1f)                                   \
  X(float, SecondChanceClearEffTime, 0.7f)                            \
  /* Texts and presentation variants */                               \
  X(std::string, SceneVersion, "")                                    \
  X(std::string, LevelText, "Level ")                                 \
  X(std::string, LevelUpText, "LEVEL UP ")                            \
  X(std::string, LevelUpEffVersion, "")                               \
  X(std::string, LevelProgressVersion, "")                            \
  X(std::string, GuideVersion, "")                                    \
  X(std::string, ScoreToStar, "0,4000,12000")                         \
  /* Second chance, rating, analytics */                              \
  X(int, SecondChanceScore, 0)                                        \
  X(int, SecondChanceHangStart, 3)                                    \
  X(int, SecondChanceHangNum, 4)                                      \
  X(int, RateRound, 5)                                                \
  X(int, RateDeltaRound, 10)                                          \
  X(int, RateMaxCount, 3)                                             \
  X(int, AF_PLAY_DAY, 2)                                              \
  /* Runtime fields */                                                \
  X(std::optional<BoardData>, PreviousBlocks, std::nullopt)          \
  X(std::string, RewardVideoType, "")                                 \
  X(std::string, BannerClickedData, "")                               \
  X(std::shared_ptr<GameStatus>, GameStatusData, nullptr)             \
  X(std::shared_ptr<::gemglide::AFData>, AFData, nullptr)

class Constant {
 public:
  // Fixed geometry of the board and the frame rate start-up requests.
  static constexpr int Hang = 10;
  static constexpr int Lie = 8;
  static constexpr int FrameRate = 60;

#define GEMGLIDE_DECLARE_CONSTANT(type, name, init) static inline type name = init;
  GEMGLIDE_CONSTANT_FIELDS(GEMGLIDE_DECLARE_CONSTANT)
#undef GEMGLIDE_DECLARE_CONSTANT

  // Sets the cell size; a sizeHeight of 0 means "same as sizeWidth". Keeps the
  // board centred on the layer origin and records the scale against the
  // previous size for effect sprites made for the old cells.
  static void UpdateBlockSize(int sizeWidth, int sizeHeight);

  // Puts every field back to its class-initialisation value.
  static void ResetToDefaults();
};

// The fields live in this header, so the reset registers here: in every
// program that includes it.
inline const bool kConstantStateRegistered = ProcessState::Register("Constant", &Constant::ResetToDefaults);

}  // namespace gemglide

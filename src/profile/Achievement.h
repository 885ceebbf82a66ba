// Achievement: the six percentile tables that compare a finished game with
// everybody else's, and their lookups.
//
// The tables are loaded the first time a game-over board needs them and kept
// for the process; each lookup answers the percent of the highest threshold
// the value has reached, or 0 below every threshold.
#pragma once

#include <optional>

#include "data/DataJson.h"
#include "data/TaskResult.h"

namespace gemglide {

struct AchievementState {
  std::optional<AchievementRemoveNumber> removeNumberConfig;
  std::optional<AchievementIceNumber> iceNumberConfig;
  std::optional<AchievementDW> dieToLifeConfig;
  std::optional<AchievementComboNumber> comboNumberConfig;
  std::optional<AchievementStepScore> stepScoreConfig;
  std::optional<AchievementSkillMoves> skillMovesConfig;
};

class Achievement {
 public:
  // Loads the tables not loaded yet, one after another (remove, ice, danger,
  // combo, streak, skilful moves); completes at once when all are there. A
  // table that fails to load is reported and stays unloaded, its lookups 0.
  static void LoadData(TaskCallback done);

  static int GetPercentByRemoveNumber(int value);
  static int GetPercentByIceNumber(int value);
  static int GetPercentByDW(int value);
  static int GetPercentByComboNumber(int value);
  static int GetPercentByStepScore(int value);
  static int GetPercentBySkillMovesNumber(int value);

  static AchievementState& State();
  static void ResetState();
};

}  // namespace gemglide

// Player: the player's long-lived profile — current and best score, the
// new-best and second-chance flags, totals, the login-day record, the rating
// prompt's history, the guided-game progress, tip flags and props.
//
// A static class, as the game's callers expect (Player::GetCurScore()). The
// profile is loaded once by InitData and every operation that changes a
// value writes its store key in the same step, so memory and store always
// agree; making the writes durable (ManagerLocalData::SaveData) is left to
// the callers, which flush at the end of each settled turn. The records are
// read lazily: an operation on a record that is not in memory reads it from
// its key, or starts a fresh one when none is stored (or the stored one is
// damaged). All state lives in one PlayerState so tests can reset it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/PlayerRecords.h"

namespace gemglide {

// A guided move: the block lying on cell `from` must be slid to the column
// of cell `to`.
using GuideStep = std::array<int, 2>;

struct PlayerState {
  bool isBlockMoving = false;
  bool userCanMove = false;
  int curScore = 0;
  int bestScore = 0;
  std::string newBestStatus = "no";
  int totalRound = 0;
  int totalScore = 0;
  std::string secondChanceUsed = "no";
  int gold = 0;
  std::optional<PropData> propsData;  // only with props switched on
  std::optional<RateData> rateData;
  std::optional<LoginData> loginData;
  std::optional<GuideData> guideData;
  int guideDataNextHangIndex = 0;  // next scripted row of the guided game
  std::optional<std::vector<GuideStep>> guideStepData;  // built at first use
  int iceTipData = 0;
  int stoneTipData = 0;
  float afAdRevenue = 0.0f;
};

class Player {
 public:
  // Loads the profile from the store; run once when the play scene is made.
  static void InitData();

  // Input gating flags, not stored.
  static bool IsBlockMoving();
  static void SetBlockMoving(bool moving);
  static bool UserCanMove();
  static void SetUserCanMove(bool canMove);

  // ---- Scores and per-game flags ----
  static void SetCurScore(int score);
  static int GetCurScore();
  // Raises the best score; a lower or equal score changes nothing.
  static void SetBestScore(int score);
  static int GetBestScore();
  static bool IsNewBestStatus();
  static void NewBestStatus();
  static void ResetNewBestStatus();
  static bool IsSecondChanceUsed();
  static void UseSecondChance();
  static void ResetSecondChanceUsed();

  // ---- Rating prompt ----
  static bool ShouldShowRate();
  static void AddShowRateCount();
  static int GetShowRateCount();
  static void SetAlreadyRate();

  // ---- Totals ----
  static void AddTotalScore();
  static int GetTotalScore();
  static void AddTotalRound();
  static int GetTotalRound();

  // ---- Login days and day statistics ----
  static void AddLoginDay();
  static int GetLoginDay();
  static std::int64_t GetFirstOpenAppTime();
  static void AddDayRound();
  static int GetDayRound();
  static void AddDayStep(int step);
  // Mean step count of the day's games, halves away from zero; 0 with none.
  static int GetStepAverage();
  static void UpdateDayBestScore(int score);
  static int GetDayBestScore();
  static void UpdateLeftInningTime(float seconds);
  static void UpNewBsetRound();

  // ---- Guided game ----
  static bool IsInGuide();
  static int GetGuideStep();
  static void CompleteGuide();
  static void GuideEnd();
  static std::optional<GuideStep> GetGuideStepData(int step);
  static int GetGuideStepHangStartIndex(int step);
  static void AddGuideStepNextHangIndex();
  static int GetGuideNextHangIndex();

  // Writes Constant::GameStatusData under "GAME_STATUS".
  static void SaveGameStatusData();
  // Replaces Constant::GameStatusData by the stored record (clamped), or by
  // a fresh one when none is stored.
  static void LoadGameStatusData();

  // ---- The game in progress of another game mode ----
  // Reads the current and best score and the new-best and second-chance
  // flags again from their keys (the current game slot's, see
  // ManagerLocalData), as start-up reads them: without "SCORE_CUR" none is
  // read and they start as a new profile's.
  static void LoadGameScores();
  // Sets the score and the two flags of a game taken back to an earlier
  // turn, writing their keys.
  static void RestoreGameScores(int curScore, bool newBest, bool secondChanceUsed);

  // ---- Tips ----
  static void SetAlreadyShowIceTip();
  static bool ShouldShowIceTip();
  static void SetAlreadyStoneTip();
  static bool ShouldShowStoneTip();

  // Star rating 1 to 3 from the thresholds in Constant::ScoreToStar.
  static int ScoreToStar(int score);

  // ---- Gold and props ----
  static void SetGold(int gold);
  static int GetGold();
  // Sets a prop count, writes the prop dictionary and flushes the store.
  static void UpdatePropNumById(const std::string& propId, int num);
  static int GetPropNumById(const std::string& propId);
  static void UpdateADRevenue(float revenue);

  static const PlayerState& State();
  // Back to the state before loading, for tests.
  static void ResetState();
};

}  // namespace gemglide

#include "gameplay/modes/GameModes.h"

#include "board/Blocks.h"
#include "data/Log.h"
#include "data/ProcessState.h"
#include "gameplay/modes/DailyBoard.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/StoreKeys.h"

namespace gemglide {

namespace {

constexpr const char* kTag = "GameModes-------";
// The help decision of the daily board sees the best score of a new player,
// so that the day's game is the same for every player and every attempt.
constexpr int kDailyHelpBestScore = 0;

struct ModesState {
  GameMode current = GameMode::Normal;
  std::optional<std::string> dailyDate;
  PracticeHistory history;
  GameModes::EventSink sink;
};

ModesState& S() {
  static ModesState state;
  return state;
}

const char* SlotOf(GameMode mode) {
  switch (mode) {
    case GameMode::Normal: return "";
    case GameMode::Practice: return StoreKey::PracticeSlot;
    case GameMode::Daily: return StoreKey::DailySlot;
  }
  return "";
}

// Ends a stored daily game of another day: its score counts for its day.
void EndOtherDaysGame(const std::string& runDate) {
  const std::string stored = GameModes::DailyGameDate();
  if (!ManagerLocalData::HaveData(StoreKey::BlocksData) || stored == runDate) return;
  if (!stored.empty()) DailyBoard::Bank(stored, ManagerLocalData::GetIntData(StoreKey::ScoreCur));
  Log::Info(kTag, "the daily game of " + (stored.empty() ? std::string("an unknown day") : stored) +
                      " ends; the daily board of " + runDate + " begins");
  ManagerLocalData::ClearData(StoreKey::BlocksData);
  ManagerLocalData::ClearData(StoreKey::BlocksResume);
}

}  // namespace

GameMode GameModes::Current() { return S().current; }

const char* GameModes::Name(GameMode mode) {
  switch (mode) {
    case GameMode::Normal: return "normal";
    case GameMode::Practice: return "practice";
    case GameMode::Daily: return "daily";
  }
  return "normal";
}

std::optional<GameMode> GameModes::FromName(const std::string& name) {
  for (GameMode mode : {GameMode::Normal, GameMode::Practice, GameMode::Daily}) {
    if (name == Name(mode)) return mode;
  }
  return std::nullopt;
}

GameMode GameModes::StoredMode() {
  return FromName(ManagerLocalData::GetStringData(StoreKey::PlayMode)).value_or(GameMode::Normal);
}

bool GameModes::Select(GameMode mode) {
  const bool refused = mode != GameMode::Normal && Player::IsInGuide();
  if (refused) {
    Log::Warning(kTag, std::string("the ") + Name(mode) + " mode opens after the guided first game");
    mode = GameMode::Normal;
  }
  ModesState& s = S();
  ManagerLocalData::UseGameSlot(SlotOf(mode));
  Blocks::SetHelpBestScore(std::nullopt);
  if (mode == GameMode::Daily) {
    const std::string date = RunDailyDate();
    EndOtherDaysGame(date);
    // The slot's best score is the day's (a score is stored with it, as
    // start-up reads the best score only beside one).
    ManagerLocalData::SetIntData(StoreKey::ScoreBest, DailyBoard::BestOf(date));
    if (!ManagerLocalData::HaveData(StoreKey::ScoreCur)) ManagerLocalData::SetIntData(StoreKey::ScoreCur, 0);
    Blocks::SetHelpBestScore(kDailyHelpBestScore);
  }
  Player::LoadGameScores();
  Player::LoadGameStatusData();
  if (mode == GameMode::Practice) s.history.Load();
  if (mode != StoredMode()) ManagerLocalData::SetStringData(StoreKey::PlayMode, Name(mode));
  s.current = mode;
  Report("mode", {{"mode", Name(mode)}});
  return !refused;
}

void GameModes::SetDailyDate(std::optional<std::string> date) { S().dailyDate = std::move(date); }

std::string GameModes::RunDailyDate() { return S().dailyDate.value_or(DailyBoard::Today()); }

std::string GameModes::DailyGameDate() { return ManagerLocalData::GetStringData(StoreKey::DailyDate); }

void GameModes::StartDailyGame() { ManagerLocalData::SetStringData(StoreKey::DailyDate, RunDailyDate()); }

PracticeHistory& GameModes::History() { return S().history; }

void GameModes::SetEventSink(EventSink sink) { S().sink = std::move(sink); }

void GameModes::Report(const std::string& kind, const nlohmann::json& fields) {
  if (S().sink) S().sink(kind, fields);
}

void GameModes::ResetState() { S() = ModesState{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GameModes", [] {
  GameModes::ResetState();
});

}  // namespace gemglide

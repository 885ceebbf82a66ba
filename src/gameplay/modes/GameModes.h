// GameModes: which game is played — the normal game, practice or the daily
// board — and what each mode keeps beside the game itself.
//
// Every mode plays by the normal rules and keeps its game in progress, its
// scores and its per-game counters in a game slot of its own (see
// ManagerLocalData::UseGameSlot), so practice and the daily board never
// touch the normal game's stored keys. Practice adds the undo history; the
// daily board seeds each new game from its date and keeps the best score of
// every day. The mode last played is stored and comes back at the next
// launch. Selecting a mode changes what is stored and loaded; the play
// screen then resumes the mode's game or starts one (GamePlayDialog).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gameplay/modes/PracticeHistory.h"

namespace gemglide {

enum class GameMode { Normal, Practice, Daily };

class GameModes {
 public:
  static GameMode Current();
  // "normal", "practice", "daily".
  static const char* Name(GameMode mode);
  static std::optional<GameMode> FromName(const std::string& name);
  // The mode stored by the last launch; the normal game when none is.
  static GameMode StoredMode();

  // Makes the mode the current one: its game slot, its stored scores and
  // counters, for practice its history, for the daily board the day's date
  // and best score; a daily game of another day than this run's is ended
  // (its score banked for its day). The modes open after the guided first
  // game; before, the normal game is kept and false returned.
  static bool Select(GameMode mode);

  // The date of this run's daily board: the one set (for tests and replays),
  // else the UTC date when asked.
  static void SetDailyDate(std::optional<std::string> date);
  static std::string RunDailyDate();
  // The date of the daily game in its slot ("" when none was started).
  static std::string DailyGameDate();
  // A new daily game begins: it takes this run's date.
  static void StartDailyGame();

  static PracticeHistory& History();

  // Tells the trace what the modes do ("mode", "undo", "redo", "daily",
  // "clipboard"), with its fields.
  using EventSink = std::function<void(const std::string& kind, const nlohmann::json& fields)>;
  static void SetEventSink(EventSink sink);
  static void Report(const std::string& kind, const nlohmann::json& fields);

  static void ResetState();
};

}  // namespace gemglide

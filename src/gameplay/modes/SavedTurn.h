// SavedTurn: a settled turn of a game, whole — everything the game goes on
// from: the board and the counters its rules carry, the rows waiting to
// enter, where the random draws stand, the play screen's own counters, the
// score with its flags and the per-game counters.
//
// Its flow (GameFlow: what the board's other keys do not already store) is
// stored with the board at the end of every turn, as the resume record, so
// that a relaunch shows the same ready row and goes on with the same draws
// as if the game had never stopped. Practice keeps whole turns, one per
// move, to undo and redo them. Both stored forms are read strictly: a record
// that is damaged, or belongs to another board, is refused with the reason,
// and the game then goes on as a profile without one would.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "data/Tools.h"
#include "profile/GameStatus.h"

namespace gemglide {

struct GameFlow {
  ReadyRows ready;  // the next row first
  RandomState random;
  BoardCounters rules;
  int helpRows = 0;   // can-clear rows still to give
  int stepScore = 0;  // turns in a row that cleared
  bool operator==(const GameFlow&) const = default;
};

struct SavedTurn {
  BoardData blocks{};
  GameFlow flow;
  int score = 0;
  bool newBest = false;
  bool secondChanceUsed = false;
  GameStatus status;
  bool operator==(const SavedTurn&) const = default;
};

// A mark of the board's stored form that a resume record carries, so that a
// record left beside another board is never applied to it.
std::string BoardMark(const std::string& boardJson);

// The resume record of a flow, for the board whose stored form is boardJson.
std::string ResumeRecordJson(const GameFlow& flow, const std::string& boardJson);
// The flow, when the text is a sound record of exactly that board; nullopt
// with the reason set otherwise.
std::optional<GameFlow> ReadResumeRecord(const std::string& text, const std::string& boardJson, std::string& why);

nlohmann::json SavedTurnJson(const SavedTurn& turn);
std::optional<SavedTurn> ReadSavedTurn(const std::string& text, std::string& why);

}  // namespace gemglide

/*
 * Mirrors the practice turns held in memory into the local store: a turn's JSON goes under its
 * numbered key, and an index record with the position and the count follows it. While the list is
 * not empty, _at is a valid position in it; undo and redo move that position and leave the turns
 * alone. _storedCount can exceed the list's size after a load that stopped early.
 */
#include "gameplay/modes/PracticeHistory.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "data/Log.h"
#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"
#include "profile/StoredRanges.h"

namespace gemglide {

namespace {

constexpr const char* kTag = "PracticeHistory-------";

std::string TurnKey(std::size_t index) { return StoreKey::PracticeTurn + std::to_string(index); }

}  // namespace

void PracticeHistory::Load() {
  _turns.clear();
  _at = 0;
  _storedCount = 0;
  const std::string text = ManagerLocalData::GetStringData(StoreKey::PracticeHistory);
  if (text.empty()) return;
  // Bad JSON gives a discarded value here, not an exception; it is no object, so member() answers
  // -1 and the range check refuses the record.
  const nlohmann::json meta = nlohmann::json::parse(text, nullptr, false);
  const auto member = [&meta](const char* name) -> std::int64_t {
    if (!meta.is_object() || !meta.contains(name) || !meta[name].is_number_integer()) return -1;
    return meta[name].get<std::int64_t>();
  };
  const std::int64_t count = member("count");
  const std::int64_t at = member("at");
  if (count < 0 || count > StoredRanges::MaxCount || at < 0 || (count > 0 && at >= count)) {
    Log::Warning(kTag, std::string("the stored undo history (") + StoreKey::PracticeHistory +
                           ") is damaged; practice goes on without it");
    return;
  }
  // Set before the turns are read, so that Truncate can later clear the keys past an unreadable
  // turn too.
  _storedCount = static_cast<std::size_t>(count);
  for (std::size_t i = 0; i < _storedCount; ++i) {
    std::string why;
    std::optional<SavedTurn> turn = ReadSavedTurn(ManagerLocalData::GetStringData(TurnKey(i)), why);
    if (!turn) {
      Log::Warning(kTag, "the stored turn " + TurnKey(i) + " cannot be read (" + why +
                             "); the undo history ends before it");
      break;
    }
    _turns.push_back(std::move(*turn));
  }
  if (_turns.empty()) return;
  // With 10 turns stored, 7 shown and turn 5 unreadable, turns 0 to 4 remain and 4 is shown.
  _at = std::min(static_cast<std::size_t>(at), _turns.size() - 1);
}

void PracticeHistory::Clear() {
  _turns.clear();
  _at = 0;
  Truncate(0);
  SaveShown();
}

void PracticeHistory::Record(const SavedTurn& turn) {
  if (_turns.empty()) {
    _turns.push_back(turn);
    _at = 0;
  } else if (turn.status.SlideNumber > _turns[_at].status.SlideNumber) {
    // With three turns and _at at 1, a new move drops turn 2 and takes its index.
    Truncate(_at + 1);
    _turns.push_back(turn);
    _at = _turns.size() - 1;
  } else {
    _turns[_at] = turn;
  }
  ManagerLocalData::SetStringData(TurnKey(_at), SavedTurnJson(turn).dump());
  _storedCount = std::max(_storedCount, _at + 1);
  SaveShown();
}

void PracticeHistory::DropRedo() {
  if (_turns.empty() || _at + 1 >= _turns.size()) return;
  Truncate(_at + 1);
  SaveShown();
}

// The pointer goes into _turns, so it must not be kept across Record, Clear or Load.
const SavedTurn* PracticeHistory::UndoTarget(bool gameOver) const {
  if (_turns.empty()) return nullptr;
  if (gameOver) return &_turns[_at];
  return _at > 0 ? &_turns[_at - 1] : nullptr;
}

const SavedTurn* PracticeHistory::RedoTarget() const {
  return _at + 1 < _turns.size() ? &_turns[_at + 1] : nullptr;
}

void PracticeHistory::Undone(bool gameOver) {
  if (!UndoTarget(gameOver)) return;
  if (!gameOver) --_at;
  SaveShown();
}

void PracticeHistory::Redone() {
  if (!RedoTarget()) return;
  ++_at;
  SaveShown();
}

void PracticeHistory::SaveShown() {
  ManagerLocalData::SetStringData(StoreKey::PracticeHistory,
                                  nlohmann::json{{"at", _at}, {"count", _turns.size()}}.dump());
}

// The loop needs the old _storedCount, so that is lowered last. The index record is left to the
// caller, which follows with SaveShown.
void PracticeHistory::Truncate(std::size_t count) {
  if (_turns.size() > count) _turns.resize(count);
  for (std::size_t i = count; i < _storedCount; ++i) ManagerLocalData::ClearData(TurnKey(i));
  _storedCount = std::min(_storedCount, count);
}

}  // namespace gemglide

// PracticeHistory: the settled turns of the practice game, from its first
// one to the last move, and the one shown now — what undo and redo move
// between.
//
// Each turn is stored under a key of its own ("PRACTICE_TURN_0", ...) and
// written once, when it is played, so a long game costs one small write per
// move; "PRACTICE_HISTORY" says how many turns there are and which one is
// shown. The writes go with the turn's (the store takes back an unfinished
// turn whole). A stored history that does not read back is dropped from the
// first damaged turn on, and the log says why.
#pragma once

#include <cstddef>
#include <vector>

#include "gameplay/modes/SavedTurn.h"

namespace gemglide {

class PracticeHistory {
 public:
  void Load();
  // A new game: no turns yet.
  void Clear();
  // A settled turn: the game's first, the one after a move (the turns that
  // were undone before it are dropped), or the turn shown again (the first
  // pass of a resumed game), which replaces it.
  void Record(const SavedTurn& turn);
  // A move ended the game: the turns undone before it are dropped.
  void DropRedo();

  // Where undo goes: the turn before the last move, or, when the last move
  // ended the game, the turn that move was made from. Null when none.
  const SavedTurn* UndoTarget(bool gameOver) const;
  const SavedTurn* RedoTarget() const;
  // Makes the target of Undo (or Redo) the turn shown, and stores that.
  void Undone(bool gameOver);
  void Redone();

  std::size_t Size() const { return _turns.size(); }
  std::size_t At() const { return _at; }

 private:
  void SaveShown();
  void Truncate(std::size_t count);

  std::vector<SavedTurn> _turns;
  std::size_t _at = 0;
  std::size_t _storedCount = 0;  // turn keys in the store
};

}  // namespace gemglide

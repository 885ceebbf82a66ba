// Trace: every observable output of a game, one JSON object per line, each
// stamped with game time ("t", seconds) and its "kind": settled turns (with
// the board, score, level, slides and the queued rows), sounds, effect
// operations, dialogs, analytics events, flushes of the store (with why one
// failed), notices to the player and the game over. Tests and balance work read it instead of reaching into the game.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

class GamePlayDialog;

class Trace {
 public:
  // Opens the file (replacing it); false with error set when it cannot.
  bool Open(const std::string& path, std::string& error);
  // Connects to every source of output of the game and of this screen.
  void Attach(GamePlayDialog& screen);
  // Disconnects from the static sources.
  void Detach();
  ~Trace();

  void Write(const std::string& kind, nlohmann::json fields);
  // The settled state of the game: board, score, level, slides, ready rows.
  static nlohmann::json TurnFields();

 private:
  std::ofstream _out;
  bool _attached = false;
};

}  // namespace gemglide

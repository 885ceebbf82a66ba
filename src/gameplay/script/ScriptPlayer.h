// ScriptPlayer: plays a scripted game the way a player would — drags are
// real mouse drags fed to the touch library over several frames, presses
// go to the open dialog's buttons (or to the close button of the advert on
// screen, which covers them) — whenever the game waits for input.
//
// When the commands are used up it can keep playing (the hint move when
// there is one, otherwise a random legal slide; every offer accepted, each
// advert closed as soon as it has given its reward) or stop as soon as the
// game waits. A command that cannot be performed stops the run with a
// message that names its line.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "gameplay/script/AdvertView.h"
#include "gameplay/script/MoveScript.h"

namespace gemglide {

class GamePlayDialog;

struct ScriptOptions {
  bool autoplay = false;   // keep playing when the commands are used up
  int games = 1;           // games in all; "again" is pressed until then
  bool untilIdle = false;  // stop when the commands are used up and the game waits
  AdvertView* advert = nullptr;  // the advert on screen; none without an advert layer
};

class ScriptPlayer : public ComponentOf<ScriptPlayer> {
 public:
  // ok false: a command could not be performed (message says which).
  using Finished = std::function<void(bool ok, const std::string& message)>;

  ScriptPlayer() = default;
  ScriptPlayer(GamePlayDialog* screen, MoveScript script, ScriptOptions options, Finished finished)
      : _screen(screen), _script(std::move(script)), _options(options), _finished(std::move(finished)) {}

  // Dialogs of the layers above the play screen that wait for the player
  // before play goes on (consent, the upgrade windows): while one is open
  // the script's next command must press one of its buttons, and autoplay
  // never answers it for the player.
  static void AddWaitingDialog(const std::string& dialogName);
  static void ResetWaitingDialogs();

  void Update(float deltaTime) override;

  bool Done() const { return _done; }
  int GamesFinished() const { return _gamesFinished; }

 private:
  struct Drag {
    float startX = 0, startY = 0, endX = 0;
    int frame = 0;
  };
  // A "wait-ad" under way: the command, the game time it may still wait and
  // whether the advert has shown yet.
  struct AdWait {
    std::string where;
    float left = 0.0f;
    bool seen = false;
  };
  bool AdvertShowing() const { return _options.advert && _options.advert->Showing(); }
  void StepAdWait(float deltaTime);
  bool WaitingForInput() const;
  bool GameOverShowing() const;
  void Next();
  void Perform(const MoveCommand& command);
  bool StartDrag(int pos, int delta, std::string& why);
  void StepDrag();
  void AutoMove();
  void Finish(bool ok, const std::string& message);

  GamePlayDialog* _screen = nullptr;
  MoveScript _script;
  ScriptOptions _options;
  Finished _finished;
  std::size_t _next = 0;
  std::optional<Drag> _drag;
  std::optional<AdWait> _adWait;
  double _waitLeft = 0.0;  // double: a float stops counting down near 10^6 s
  int _gamesFinished = 0;
  int _lastSlides = -1;
  int _refusedMoves = 0;
  bool _done = false;
};

}  // namespace gemglide

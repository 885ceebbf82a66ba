#include "gameplay/script/ScriptPlayer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "board/GameCounters.h"
#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/DecorativeLoops.h"
#include "engine/FrameRequests.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/B43221Dialog.h"
#include "gameplay/dialogs/GameOverDialog.h"
#include "gameplay/dialogs/RateDialog.h"
#include "gameplay/dialogs/SecondChanceDialog.h"
#include "gameplay/dialogs/SettingsDialog.h"
#include "gameplay/dialogs/SpecialGoldDialog.h"
#include "gameplay/modes/ModeBar.h"
#include "gameplay/modes/ModeResultDialog.h"
#include "gameplay/modes/ModesDialog.h"
#include "presentation/dialogs/PressableDialog.h"
#include "presentation/effects/SplitOfferEffects.h"
#include "presentation/menu/MenuGroup.h"
#include "input/PlatformTouches.h"
#include "presentation/BlockItem.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// A drag: the button goes down on the block, the pointer moves over this
// many frames, then the button is released.
constexpr int kDragMoveFrames = 6;
constexpr int kMouseButton = 0;
constexpr int kMaxRefusedMoves = 50;
// "wait-ad" gives up after this much game time without a closable advert.
constexpr float kAdWaitLimit = 600.0f;
constexpr const char* kAdClose = "close";
// A tap on the advert's body: its click.
constexpr const char* kAdCard = "card";

// The dialogs a script presses, the topmost first. The mode's panel under
// the game-over board comes after it, so "again" goes to the board. The
// split offer is no modal dialog: it stays open while play goes on under it.
const char* const kDialogs[] = {RateDialog::kName,      ModesDialog::kName,      SettingsDialog::kName,
                                SpecialGoldDialog::kName, GameOverDialog::kName, ModeResultDialog::kName,
                                SecondChanceDialog::kName, B43221Dialog::kName};
// What a script presses the split badge on the offered block by.
constexpr const char* kB421Press = "b421";

std::vector<std::string>& WaitingDialogs() {
  static std::vector<std::string> names;
  return names;
}

// The name of an open dialog that waits for the player, or null.
const std::string* WaitingDialogOpen() {
  for (const std::string& name : WaitingDialogs()) {
    if (ManagerDialog::IsExistDialog(name)) return &name;
  }
  return nullptr;
}

PressableDialog* Pressable(Node* dialog) {
  if (!dialog) return nullptr;
  for (const auto& component : dialog->Components()) {
    if (auto* pressable = dynamic_cast<PressableDialog*>(component.get())) return pressable;
  }
  return nullptr;
}

PressableDialog* OpenDialog() {
  if (const std::string* waiting = WaitingDialogOpen()) return Pressable(ManagerDialog::IsExistDialog(*waiting));
  for (const char* name : kDialogs) {
    if (PressableDialog* pressable = Pressable(ManagerDialog::IsExistDialog(name))) return pressable;
  }
  return nullptr;
}

// The badge that offers the single-block split, while it shows.
PressableDialog* B421Badge(GamePlayDialog* screen) {
  BlockItem* item = screen ? screen->MarkedB421Item() : nullptr;
  Node* badge = item ? item->GetNode().Find(B421Eff::kNodeName) : nullptr;
  return badge && badge->ActiveInHierarchy() ? badge->GetComponent<B421Eff>() : nullptr;
}

// A press goes to the topmost open dialog that has the button; with no
// dialog open (or none but the split offer, which covers nothing), to the
// mode bar's buttons or else the top bar's menu. "b421" presses the split
// badge on the offered block.
bool PressButton(GamePlayDialog* screen, const std::string& name) {
  if (name == kB421Press) {
    PressableDialog* badge = B421Badge(screen);
    return badge && badge->Press(B421Eff::kAdButton);
  }
  if (const std::string* waiting = WaitingDialogOpen()) {
    PressableDialog* dialog = Pressable(ManagerDialog::IsExistDialog(*waiting));
    return dialog && dialog->Press(name);
  }
  bool anyOpen = false;
  for (const char* dialogName : kDialogs) {
    if (PressableDialog* dialog = Pressable(ManagerDialog::IsExistDialog(dialogName))) {
      if (std::string_view(dialogName) != B43221Dialog::kName) anyOpen = true;
      if (dialog->Press(name)) return true;
    }
  }
  if (anyOpen || !screen) return false;
  if (ModeBar* bar = screen->modeBar ? screen->modeBar->GetComponent<ModeBar>() : nullptr) {
    // Its names are its own: refused there (the normal game, nothing to
    // undo), they are refused.
    if (ModeBar::Names(name)) return bar->Press(name);
  }
  MenuGroup* menu = screen->menuGroup ? screen->menuGroup->GetComponent<MenuGroup>() : nullptr;
  return menu && menu->Press(name);
}

Vector2 ToScreen(Vec2 canvas) {
  const Vec2 screen = Scene::CurrentViewport().CanvasToScreen(canvas);
  return {screen.x, screen.y};
}

}  // namespace

void ScriptPlayer::AddWaitingDialog(const std::string& dialogName) {
  auto& names = WaitingDialogs();
  if (std::find(names.begin(), names.end(), dialogName) == names.end()) names.push_back(dialogName);
}

void ScriptPlayer::ResetWaitingDialogs() { WaitingDialogs().clear(); }

bool ScriptPlayer::GameOverShowing() const { return _screen && _screen->GameOverShowing(); }

bool ScriptPlayer::WaitingForInput() const {
  if (AdvertShowing()) return true;  // its close button waits for a press
  if (WaitingDialogOpen()) return true;
  for (const char* name : {SecondChanceDialog::kName, SpecialGoldDialog::kName, RateDialog::kName, SettingsDialog::kName,
                           ModesDialog::kName}) {
    if (ManagerDialog::IsExistDialog(name)) return true;
  }
  if (GameOverShowing()) return true;
  return Player::UserCanMove() && !Player::IsBlockMoving() && !ManagerDialog::IsExistDialog(GameOverDialog::kName);
}

void ScriptPlayer::Update(float deltaTime) {
  if (_done || !_screen) return;
  if (_drag) {
    FrameRequests::Next();
    StepDrag();
    return;
  }
  if (_waitLeft > 0.0) {
    _waitLeft -= deltaTime;
    // A resting window loop wakes when the wait is over.
    if (_waitLeft > 0.0f) FrameRequests::After(_waitLeft);
    return;
  }
  if (_adWait) {
    FrameRequests::Next();
    StepAdWait(deltaTime);
    return;
  }
  if (!WaitingForInput()) return;
  FrameRequests::Next();  // what comes next starts in the next frame
  Next();
}

void ScriptPlayer::StepAdWait(float deltaTime) {
  AdWait& wait = *_adWait;
  if (!_options.advert) {
    Finish(false, wait.where + ": there are no adverts in this run");
    return;
  }
  if (AdvertShowing()) {
    if (_options.advert->Rewardable()) {
      _adWait.reset();
      return;
    }
    wait.seen = true;
  } else if (wait.seen) {
    Finish(false, wait.where + ": the advert closed before it gave its reward");
    return;
  }
  wait.left -= deltaTime;
  if (wait.left <= 0.0f) {
    Finish(false, wait.where + ": no advert could be closed with its reward within " +
                      std::to_string(static_cast<int>(kAdWaitLimit)) + " s");
  }
}

void ScriptPlayer::Next() {
  // An advert covers even the dialogs that wait for a press.
  const std::string* waiting = AdvertShowing() ? nullptr : WaitingDialogOpen();
  if (waiting) {
    if (_next < _script.commands.size()) {
      const MoveCommand& command = _script.commands[_next++];
      if (command.kind == MoveCommand::Kind::Drag) {
        Finish(false, "line " + std::to_string(command.line) + " (\"" + command.text + "\"): the " + *waiting +
                          " is open; press one of its buttons first");
        return;
      }
      Perform(command);
      return;
    }
    if (_options.autoplay && !_options.untilIdle) {
      Finish(false, "the " + *waiting + " waits for a scripted \"press\"; autoplay does not answer it");
      return;
    }
    Finish(true, "");
    return;
  }
  if (_next < _script.commands.size()) {
    Perform(_script.commands[_next++]);
    return;
  }
  if (GameOverShowing()) {
    ++_gamesFinished;
    if (_options.autoplay && _gamesFinished < _options.games) {
      DecorativeLoops::NoteInput();
      OpenDialog()->Press("again");
      return;
    }
    Finish(true, "");
    return;
  }
  if (_options.untilIdle || !_options.autoplay) {
    Finish(true, "");
    return;
  }
  // Autoplay takes every offer, closes each advert once it has paid,
  // declines the rating prompt and leaves the settings.
  if (AdvertShowing()) {
    if (_options.advert->Rewardable()) _options.advert->PressClose();
    return;
  }
  if (ManagerDialog::IsExistDialog(RateDialog::kName)) {
    DecorativeLoops::NoteInput();
    OpenDialog()->Press("noThx");
    return;
  }
  if (ManagerDialog::IsExistDialog(SecondChanceDialog::kName) || ManagerDialog::IsExistDialog(SpecialGoldDialog::kName)) {
    DecorativeLoops::NoteInput();
    OpenDialog()->Press("playOn");
    return;
  }
  if (ManagerDialog::IsExistDialog(SettingsDialog::kName) || ManagerDialog::IsExistDialog(ModesDialog::kName)) {
    OpenDialog()->Press("close");
    return;
  }
  // The split offers of a board in danger, while the board takes moves.
  if (Player::UserCanMove()) {
    if (PressableDialog* badge = B421Badge(_screen); badge && badge->Press(B421Eff::kAdButton)) return;
    if (PressableDialog* split = Pressable(ManagerDialog::IsExistDialog(B43221Dialog::kName)); split && split->Press("ad")) {
      return;
    }
  }
  // A run whose moves are all refused would never end: give up instead.
  const int slides = CurrentGameStatus().SlideNumber;
  _refusedMoves = slides == _lastSlides ? _refusedMoves + 1 : 0;
  _lastSlides = slides;
  if (_refusedMoves > kMaxRefusedMoves) {
    Finish(false, "autoplay stopped: the game refused " + std::to_string(_refusedMoves) + " moves in a row");
    return;
  }
  AutoMove();
}

void ScriptPlayer::Perform(const MoveCommand& command) {
  const std::string where = "line " + std::to_string(command.line) + " (\"" + command.text + "\")";
  switch (command.kind) {
    case MoveCommand::Kind::Wait:
      _waitLeft = command.seconds;
      break;
    case MoveCommand::Kind::WaitAd:
      _adWait = AdWait{where, kAdWaitLimit, false};
      break;
    case MoveCommand::Kind::Background:
    case MoveCommand::Kind::Foreground:
      // The platform's notice, as a minimised and restored window sends it.
      Scene::NotifyApplicationPause(command.kind == MoveCommand::Kind::Background);
      break;
    case MoveCommand::Kind::Press: {
      DecorativeLoops::NoteInput();
      // The advert covers every dialog: its close button takes the press.
      if (AdvertShowing()) {
        if (command.name == kAdCard) {
          _options.advert->PressCard();
        } else if (command.name != kAdClose) {
          Finish(false, where + ": an advert covers the screen; only \"close\" (or \"card\") can be pressed");
        } else if (!_options.advert->PressClose()) {
          Finish(false, where + ": the advert's close button is not active yet");
        }
        break;
      }
      if (!PressButton(_screen, command.name)) {
        Finish(false, where + ": no button \"" + command.name + "\" to press now");
      }
      break;
    }
    case MoveCommand::Kind::Drag: {
      if (AdvertShowing()) {
        Finish(false, where + ": an advert covers the board");
        break;
      }
      std::string why;
      if (!StartDrag(command.pos, command.delta, why)) Finish(false, where + ": " + why);
      break;
    }
  }
}

bool ScriptPlayer::StartDrag(int pos, int delta, std::string& why) {
  if (!Player::UserCanMove()) {
    why = "the board is not taking moves now";
    return false;
  }
  BlockItem* item = _screen->GetBlockItemByPosIndex(pos);
  if (!Blocks::HaveBlock(pos) || !item) {
    why = "no block has its head at cell " + std::to_string(pos);
    return false;
  }
  if (item->IsStone()) {
    why = "the block at cell " + std::to_string(pos) + " is a stone and cannot move";
    return false;
  }
  const auto edges = Blocks::GetEdgeIndex(*Blocks::GetBlockDataByIndex(pos));
  const int to = Blocks::GetLieByPos(pos) + delta;
  if (to < edges[0] || to > edges[1]) {
    why = "the block at cell " + std::to_string(pos) + " can move to head columns " + std::to_string(edges[0]) +
          " to " + std::to_string(edges[1]) + " only";
    return false;
  }
  // Grab the block in the middle of its first cell.
  const Vec2 grab = item->GetNode().WorldPosition() +
                    Vec2{static_cast<float>(Constant::BlockWidth) / 2, static_cast<float>(Constant::BlockHeight) / 2};
  const Vector2 start = ToScreen(grab);
  const Vector2 end = ToScreen(grab + Vec2{static_cast<float>(delta * Constant::BlockWidth), 0.0f});
  _drag = Drag{start.x, start.y, end.x, 0};
  DecorativeLoops::NoteInput();  // scripted input is input
  PlatformTouches::MouseButton(kMouseButton, true, start);
  return true;
}

void ScriptPlayer::StepDrag() {
  Drag& drag = *_drag;
  ++drag.frame;
  if (drag.frame <= kDragMoveFrames) {
    const float t = static_cast<float>(drag.frame) / kDragMoveFrames;
    PlatformTouches::MouseMoved({drag.startX + (drag.endX - drag.startX) * t, drag.startY});
  } else if (drag.frame == kDragMoveFrames + 1) {
    PlatformTouches::MouseButton(kMouseButton, false, {drag.endX, drag.startY});
  } else {
    _drag.reset();  // released last frame; the turn has started
  }
}

void ScriptPlayer::AutoMove() {
  std::string why;
  // The guided game takes only its prescribed slide.
  if (Player::IsInGuide()) {
    if (const auto step = Player::GetGuideStepData(Player::GetGuideStep())) {
      const int from = (*step)[0];
      if (StartDrag(from, Blocks::GetLieByPos((*step)[1]) - Blocks::GetLieByPos(from), why)) return;
    }
  }
  if (const auto tip = Blocks::GetClearTip()) {
    if (StartDrag((*tip)[2], (*tip)[0], why)) return;
  }
  // A random legal slide: every (block, column) a block can reach.
  std::vector<std::pair<int, int>> moves;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    BlockItem* item = _screen->GetBlockItemByPosIndex(pos);
    if (!Blocks::HaveBlock(pos) || !item || item->IsStone()) continue;
    const auto edges = Blocks::GetEdgeIndex(*Blocks::GetBlockDataByIndex(pos));
    for (int lie = edges[0]; lie <= edges[1]; ++lie) {
      if (lie != Blocks::GetLieByPos(pos)) moves.emplace_back(pos, lie - Blocks::GetLieByPos(pos));
    }
  }
  if (moves.empty()) {
    Finish(false, "no block can move");
    return;
  }
  const auto& move = moves[static_cast<std::size_t>(Tools::GetNumFromRange(0, static_cast<int>(moves.size()) - 1))];
  if (!StartDrag(move.first, move.second, why)) Finish(false, why);
}

void ScriptPlayer::Finish(bool ok, const std::string& message) {
  if (_done) return;
  _done = true;
  if (_finished) _finished(ok, message);
}

}  // namespace gemglide

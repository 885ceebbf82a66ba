// KeyboardPlay: the game played and its buttons pressed from the keyboard.
//
// The arrows and Tab choose among everything a finger could reach now: the
// blocks of the board and the buttons around it, or only the buttons of the
// dialog that covers them (KeyboardFocus). A frame (FocusRing) shows the
// choice; it appears with the first key and goes when the mouse or a finger
// is used. On a block, Left and Right slide it a column at a time within its
// free range, Enter or Space drops it — the release of a drag, through the
// block's own drag steps, so the preview, the guided game's checks and the
// turn are those of a drag — and Escape puts it back. On a button, Enter or
// Space presses it as a tap would. During the guided first game the frame
// goes to the guided block of each step.
//
// Up and Down go to the nearest row above or below; Tab and Shift+Tab go
// through everything in reading order. Moving the focus while a block is
// slid puts the block back first. A focused block that a turn clears hands
// the focus to the nearest block once the board is still. Escape with no
// slide under way (and the Back and Pause keys) are left to the settings.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "board/Board.h"
#include "engine/Component.h"
#include "engine/Math2D.h"
#include "engine/PlatformEvents.h"
#include "presentation/dialogs/KeyboardFocus.h"

namespace gemglide {

class BlockItem;
class FocusRing;
class GamePlayDialog;

class KeyboardPlay : public ComponentOf<KeyboardPlay> {
 public:
  explicit KeyboardPlay(GamePlayDialog* screen = nullptr) : _screen(screen) {}
  KeyboardPlay(const KeyboardPlay& other) : ComponentOf<KeyboardPlay>(other), _screen(other._screen) {}
  ~KeyboardPlay() override;

  void Start() override;
  void LateUpdate(float deltaTime) override;
  void OnDestroy() override;

  // A key pressed this frame; false when the key is not the keyboard's to
  // answer (Escape without a slide under way, Back, Pause).
  bool AnswerKey(const KeyEvent& key);

  // The node the frame is on (a block item or a button); null for none.
  Node* Focused() const;
  bool FrameShown() const;
  // A block is being slid by the keyboard, by this many columns.
  bool Sliding() const { return _slide.has_value(); }
  int SlideColumns() const { return _slide ? _slide->columns : 0; }

 private:
  struct Slide {
    std::weak_ptr<Node> item;
    int startPos = 0;
    int columns = 0;
    int minColumns = 0, maxColumns = 0;
  };

  std::vector<FocusTarget> Targets() const;
  BlockItem* FocusedBlock() const;
  BlockItem* ItemOf(BlockId id) const;
  BlockItem* GuidedBlock() const;
  void Focus(Node* node);
  // A target in place of one that went: one at its very place (a switch's
  // other button), else the nearest block to a cleared one, else the block
  // chosen last (back from a dialog), else the first choice.
  void Refocus(const std::vector<FocusTarget>& targets);
  Node* FirstChoice(const std::vector<FocusTarget>& targets) const;
  void SlideBy(int step);
  void Drop();
  void Cancel();
  // A slid block that left the board (a restart) ends its slide.
  void CheckSlide();
  void FollowGuide();
  // The focused block has gone (cleared, or out of reach) while a turn
  // resolves and no dialog is open: the focus waits for the turn to end.
  bool WaitingForTurn() const;

  GamePlayDialog* _screen = nullptr;
  FocusRing* _ring = nullptr;
  std::shared_ptr<Node> _ringNode;
  bool _shown = false;         // the keyboard is in use: the frame shows
  std::weak_ptr<Node> _focus;  // the focused button, or the item of the focused block
  BlockId _focusBlock = 0;     // the focused block; 0 when a button has the focus
  BlockId _lastBlock = 0;      // the block chosen last, to come back to after a dialog
  Vec2 _lastCentre;            // where the focus last was
  bool _hadFocus = false;
  int _guideStep = -1;         // the guided step whose block the frame went to
  std::optional<Slide> _slide;
  int _downToken = 0;
};

}  // namespace gemglide

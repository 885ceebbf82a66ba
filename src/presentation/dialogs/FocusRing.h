// FocusRing: the keyboard's focus frame — a white ring edged in dark blue
// around whatever the keyboard has chosen (a block on the board or a button),
// readable on every block colour and on every button.
//
// It is one node over everything else (the dialogs and the advert cards
// included) that follows its target each frame, so a block that slides or
// falls and a dialog that grows take the frame with them. It never takes
// touches.
#pragma once

#include <memory>

#include "engine/Component.h"

namespace gemglide {

class Node;

class FocusRing : public ComponentOf<FocusRing> {
 public:
  static constexpr const char* kNodeName = "keyboardFocusRing";
  // A hidden ring under parent (the scene's persistent objects in the game).
  static FocusRing& AddTo(Node& parent);

  // Frames target from now on; null hides the ring.
  void Follow(Node* target);
  Node* Target() const;
  bool Showing() const;

  void LateUpdate(float deltaTime) override;

 private:
  void Fit();

  std::weak_ptr<Node> _target;
  Node* _inner = nullptr;
};

}  // namespace gemglide

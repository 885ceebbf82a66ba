// TopMask: the darkened top bar of scene version "3" and the light that
// sweeps across it. Dialogs that cover the screen switch the light off while
// they are open and on again when they close.
//
// This keeps the mask's state — started, light hidden or shown — and shows
// or hides the light's node ("lightEff"); the sweep's motion is drawn by the
// decorations that read that state.
#pragma once

#include "engine/Component.h"

namespace gemglide {

class TopMask : public ComponentOf<TopMask> {
 public:
  // Starts (or restarts) the sweep.
  void StartShow() { ++_starts; }
  void ShowLight();
  void HideLight();
  bool IsHiding() const { return _isHiding; }
  int StartCount() const { return _starts; }

 private:
  void SetLightActive(bool active);

  bool _isHiding = false;
  int _starts = 0;
};

}  // namespace gemglide

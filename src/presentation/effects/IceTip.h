// IceTip: a one-time explanation bubble pointing at a block (frozen blocks,
// stones).
//
// The bubble frames the block, points at it with its tail and shows its
// text below the frame, or above it when the block is low on the board so
// the text stays on screen. A dimming mask behind it is a touch target over
// the whole screen: the next finger down lands on it (not on a block) and
// closes the bubble.
#pragma once

#include <string>

#include "engine/Component.h"

namespace gemglide {

class BlockItem;

class IceTip : public ComponentOf<IceTip> {
 public:
  IceTip() = default;
  // A copy listens for its own touches once it starts.
  IceTip(const IceTip& other) : ComponentOf<IceTip>(other), _text(other._text) {}
  IceTip& operator=(const IceTip&) = delete;
  ~IceTip() override;

  void Start() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;

  // Frames the item (10 units larger, centred on it) and places the tail and
  // the text around it.
  void UpdateTip(const BlockItem* blockItem);
  // Sets the text, broken into at most two lines ("text" and "text2").
  void UpdateText(const std::string& text);
  const std::string& Text() const { return _text; }
  // A touch on the mask closes the tip for good (at the next update, so
  // the touch that closed it is finished before its target goes).
  void OnMaskClk();
  bool IsClosing() const { return _closing; }

 private:
  void Unsubscribe();

  std::string _text;
  int _downToken = 0;
  bool _closing = false;
};

}  // namespace gemglide

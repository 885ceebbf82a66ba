// IceTip: a one-time explanation bubble pointing at a block (frozen blocks,
// stones).
//
// The bubble frames the block, points at it with its tail and shows its
// text below the frame, or above it when the block is low on the board so
// the text stays on screen. A dimming mask behind it takes the next tap,
// which closes the bubble; the play screen's touch handling calls OnMaskClk.
#pragma once

#include <string>

#include "engine/Component.h"

namespace gemglide {

class BlockItem;

class IceTip : public ComponentOf<IceTip> {
 public:
  // Frames the item (10 units larger, centred on it) and places the tail and
  // the text around it.
  void UpdateTip(const BlockItem* blockItem);
  // Sets the text, broken into at most two lines ("text" and "text2").
  void UpdateText(const std::string& text);
  const std::string& Text() const { return _text; }
  // A tap on the mask closes the tip for good.
  void OnMaskClk();

 private:
  std::string _text;
};

}  // namespace gemglide

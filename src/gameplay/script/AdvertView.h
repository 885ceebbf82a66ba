// AdvertView: what a scripted game sees of the advert on screen — whether
// one shows, whether it can now be closed with its reward (a rewarded video
// once its reward is given, an interstitial once its close button is
// active) — and its close button, which a script presses as a player would.
#pragma once

namespace gemglide {

class AdvertView {
 public:
  virtual ~AdvertView() = default;
  virtual bool Showing() const = 0;
  virtual bool Rewardable() const = 0;
  // Presses the close button; false when no advert shows or its button is
  // not active yet.
  virtual bool PressClose() = 0;
};

}  // namespace gemglide

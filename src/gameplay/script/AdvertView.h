// AdvertView: what a scripted game sees of the advert on screen — whether
// one shows, whether it can now be closed with its reward (a rewarded video
// once its reward is given, an interstitial once its close button is
// active) — its close button, which a script presses as a player would, and
// its body, whose tap is the advert's click.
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
  // Taps the advert's body (its click); false when nothing shows to tap.
  virtual bool PressCard() { return false; }
};

}  // namespace gemglide

// SaveNotice: tells the player, calmly and once per kind of failure, that
// progress cannot be saved and why ("the disk is full", "the profile is
// read-only"...), in a small panel at the foot of the screen drawn like the
// game's other texts. The game goes on, and every later save tries again;
// the notice only keeps a silent failure from passing for a saved game.
//
// It sits on the game scene's root above everything else and looks, after
// each frame's updates and delayed calls (where the turn saves), at why the
// last save failed.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/Component.h"
#include "profile/PreferencesStore.h"

namespace gemglide {

class Label;

class SaveNotice : public ComponentOf<SaveNotice> {
 public:
  static constexpr const char* kNodeName = "saveNotice";
  // How long the panel stays.
  static constexpr double kShowSeconds = 6.0;

  // Builds the panel (hidden) under parent, last so that it is drawn on top.
  static SaveNotice& AddTo(Node& parent);
  // The text shown for a problem.
  static std::string TextFor(SaveProblem problem);

  // Why the last save failed; the store's answer unless a test sets it.
  std::function<SaveProblem()> lastProblem;
  // Told each time the panel appears, with its text (for the trace).
  std::function<void(const std::string& text)> onShown;

  void LateUpdate(float deltaTime) override;

  bool Showing() const;
  const std::string& ShownText() const { return _text; }

 private:
  Node* _panel = nullptr;
  Label* _reason = nullptr;
  std::set<SaveProblem> _told;
  std::string _text;
  double _left = 0.0;
};

}  // namespace gemglide

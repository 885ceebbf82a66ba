#include "engine/DecorativeLoops.h"

#include <algorithm>
#include <vector>

#include "data/ProcessState.h"
#include "engine/DecorativeMotion.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace gemglide {

namespace {

struct Loop {
  std::weak_ptr<const void> owner;
  DecorativeLoops::PauseSwitch setPaused;
  std::weak_ptr<Tween> tween;  // set for tweens: a killed or finished one is gone
  bool Gone() const {
    if (owner.expired()) return true;
    const auto t = tween.lock();
    return t && !t->IsActive();
  }
};

struct LoopState {
  std::vector<Loop> loops;
  double lastInput = 0.0;  // unscaled time
  bool reduceMotion = false;
  bool paused = false;  // what the loops were last told
};

LoopState& State() {
  static LoopState state;
  return state;
}

bool ShouldPause() {
  const LoopState& s = State();
  return s.reduceMotion || Time::UnscaledTime() - s.lastInput >= DecorativeLoops::IdleSeconds;
}

void Prune() {
  auto& loops = State().loops;
  loops.erase(std::remove_if(loops.begin(), loops.end(), [](const Loop& l) { return l.Gone(); }), loops.end());
}

void Add(Loop loop) {
  if (loop.Gone()) return;
  Prune();
  if (ShouldPause()) loop.setPaused(true);
  State().loops.push_back(std::move(loop));
}

}  // namespace

void DecorativeLoops::Register(const std::shared_ptr<Tween>& loop) {
  if (!loop) return;
  std::weak_ptr<Tween> weak = loop;
  Add({weak, [weak](bool paused) {
         if (const auto tween = weak.lock()) tween->SetPaused(paused);
       },
       weak});
}

void DecorativeLoops::Register(std::weak_ptr<const void> owner, PauseSwitch setPaused) {
  if (!setPaused) return;
  Add({std::move(owner), std::move(setPaused), {}});
}

void DecorativeLoops::NoteInput() { State().lastInput = Time::UnscaledTime(); }

void DecorativeLoops::Update() {
  LoopState& s = State();
  const bool pause = ShouldPause();
  // The loops that step by DecorativeMotion (the sky, the sweep) and the
  // decorative skeletons follow the same decision.
  DecorativeMotion::SetPaused(pause);
  if (pause == s.paused) return;
  s.paused = pause;
  Prune();
  // A switch may register or end loops; walk a copy.
  const std::vector<Loop> loops = s.loops;
  for (const Loop& loop : loops) {
    if (!loop.Gone()) loop.setPaused(pause);
  }
}

void DecorativeLoops::SetReduceMotion(bool on) {
  State().reduceMotion = on;
  Update();
}

bool DecorativeLoops::ReduceMotion() { return State().reduceMotion; }
bool DecorativeLoops::Paused() { return State().paused; }

std::size_t DecorativeLoops::Count() {
  Prune();
  return State().loops.size();
}

void DecorativeLoops::ResetState() {
  State() = LoopState{};
  DecorativeMotion::ResetState();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("DecorativeLoops", [] {
  DecorativeLoops::ResetState();
});

}  // namespace gemglide

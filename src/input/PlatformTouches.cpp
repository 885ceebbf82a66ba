#include "input/PlatformTouches.h"
#include "data/ProcessState.h"

#include <algorithm>

namespace gemglide {

namespace {

struct Tracked {
  PolledTouch touch;
  bool ended = false;  // lifted during this frame; dropped when it ends
};

struct State {
  std::vector<Tracked> tracked;
  std::vector<PolledTouch> polled;
  std::uint32_t mouseDown = 0;         // buttons held now
  std::uint32_t mouseSeenDown = 0;     // held at some moment this frame
  Vector2 mousePosition;
  float width = 0.0f;
  float height = 0.0f;
  bool multiTouch = true;
};

State& S() {
  static State state;
  return state;
}

std::uint32_t Bit(int button) { return 1u << static_cast<unsigned>(button); }

void Rebuild() {
  auto& s = S();
  s.polled.clear();
  for (const auto& t : s.tracked) s.polled.push_back(t.touch);
}

}  // namespace

void PlatformTouches::EndFrame() {
  auto& s = S();
  std::erase_if(s.tracked, [](const Tracked& t) { return t.ended; });
  s.mouseSeenDown = s.mouseDown;
  Rebuild();
}

void PlatformTouches::Push(const PlatformTouch& touch) {
  auto& s = S();
  const bool ending = touch.phase == FingerPhase::Ended || touch.phase == FingerPhase::Cancelled;
  auto it = std::find_if(s.tracked.begin(), s.tracked.end(),
                         [&](const Tracked& t) { return t.touch.fingerId == touch.fingerId; });
  // A second finger while one is down is not a touch without multi-touch.
  if (it == s.tracked.end() && !s.multiTouch && !s.tracked.empty()) return;
  if (it == s.tracked.end()) {
    // An end without a beginning still shows the finger for one frame: the
    // platform may have lost the beginning, and a tap is better than nothing.
    s.tracked.push_back({{touch.fingerId, touch.position}, ending});
  } else {
    it->touch.position = touch.position;
    it->ended = ending;
  }
  Rebuild();
}

void PlatformTouches::MouseButton(int button, bool pressed, Vector2 position) {
  auto& s = S();
  s.mousePosition = position;
  if (button < 0 || button >= MouseButtonCount) return;
  if (pressed) {
    s.mouseDown |= Bit(button);
    s.mouseSeenDown |= Bit(button);
  } else {
    s.mouseDown &= ~Bit(button);
  }
}

void PlatformTouches::MouseMoved(Vector2 position) { S().mousePosition = position; }

void PlatformTouches::SetScreenSize(float width, float height) {
  S().width = width;
  S().height = height;
}

const std::vector<PolledTouch>& PlatformTouches::Touches() { return S().polled; }

bool PlatformTouches::MouseButtonHeld(int button) {
  if (button < 0 || button >= MouseButtonCount) return false;
  return (S().mouseSeenDown & Bit(button)) != 0;
}

Vector2 PlatformTouches::MousePosition() { return S().mousePosition; }

bool PlatformTouches::InsideScreen(Vector2 p) {
  const auto& s = S();
  return p.x >= 0.0f && p.x < s.width && p.y >= 0.0f && p.y < s.height;
}

void PlatformTouches::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
bool PlatformTouches::MultiTouchEnabled() { return S().multiTouch; }

void PlatformTouches::ResetState() { S() = State{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("PlatformTouches", [] {
  PlatformTouches::ResetState();
});

}  // namespace gemglide

#include "engine/InputState.h"

#include <algorithm>

namespace gemglide {

namespace {

struct State {
  std::vector<TouchPoint> touches;
  bool mouseHeld = false;
  bool mouseReleased = false;  // released this frame: still reported held once
  Vec2 mouse;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void InputState::BeginFrame() {
  auto& touches = S().touches;
  touches.erase(std::remove_if(touches.begin(), touches.end(), [](const TouchPoint& t) { return t.phase == TouchPhase::Up; }),
                touches.end());
  for (TouchPoint& t : touches) t.phase = TouchPhase::Move;
  if (S().mouseReleased) {
    S().mouseHeld = false;
    S().mouseReleased = false;
  }
}

void InputState::Apply(const TouchEvent& e) {
  if (e.fingerId == 0) {
    S().mouse = e.position;
    if (e.phase == TouchPhase::Down) {
      S().mouseHeld = true;
      S().mouseReleased = false;
    } else if (e.phase == TouchPhase::Up) {
      S().mouseReleased = true;  // a click within one frame still counts once
    }
    return;
  }
  auto& touches = S().touches;
  auto it = std::find_if(touches.begin(), touches.end(), [&](const TouchPoint& t) { return t.fingerId == e.fingerId; });
  if (it == touches.end()) {
    if (e.phase != TouchPhase::Down) return;  // began before we looked
    touches.push_back({e.fingerId, e.position, TouchPhase::Down});
    return;
  }
  it->position = e.position;
  if (e.phase == TouchPhase::Up) it->phase = TouchPhase::Up;
  // A move keeps Down when the touch began this frame.
}

const std::vector<TouchPoint>& InputState::Touches() { return S().touches; }
bool InputState::MouseHeld() { return S().mouseHeld; }
Vec2 InputState::MousePosition() { return S().mouse; }
void InputState::ResetState() { S() = State{}; }

}  // namespace gemglide

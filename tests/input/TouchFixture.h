// A fixture that drives the touch library as the frame loop would: a virtual
// clock of 1/60 s frames, a screen of 1080 x 1920 pixels, a scene of
// rectangles for the hit test, and a log of the events raised.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "input/Touchable.h"

namespace gemglide::testing {

constexpr float kFrame = 1.0f / 60.0f;

// A rectangle of the fake scene; its local space has its origin at the
// rectangle's corner, scaled by scaleX / scaleY.
struct FakeNode : TouchableSpace {
  Vector2 min, max;
  int layer = 0;
  float scaleX = 1.0f;
  bool hasRect = true;
  std::unique_ptr<Touchable> touchable;

  bool ScreenToLocal(Vector2 screen, const TouchCamera*, Vector2& local) const override {
    if (!hasRect) return false;
    local = {(screen.x - min.x) / scaleX, screen.y - min.y};
    return true;
  }
  float LocalScaleX() const override { return scaleX; }
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class TouchFixture : public ::testing::Test {
 protected:
  // Table-driven cases call SetUp() and TearDown() once per row.
  void SetUp() override {
    log.clear();
    nodes.clear();
    TouchManager::ResetState();
    PlatformTouches::ResetState();
    Touchable::ResetState();
    TouchManager::SetClock([this] { return now; }, [] { return kFrame; });
    PlatformTouches::SetScreenSize(1080, 1920);
    TouchManager::SetHitTester([this](Vector2 p, std::vector<UIHit>& hits) {
      for (auto& node : nodes) {  // nodes are listed topmost first
        if (node->Contains(p)) hits.push_back({node.get(), node->layer, node->touchable.get()});
      }
    });
    const auto record = [this](const char* what) {
      return [this, what](TouchFinger& f) { log.push_back(what + std::to_string(f.index)); };
    };
    TouchManager::OnTouchDown().Subscribe(record("down"));
    TouchManager::OnTouchMove().Subscribe(record("move"));
    TouchManager::OnTouchUp().Subscribe(record("up"));
    TouchManager::OnTouchTap().Subscribe(record("tap"));
    TouchManager::OnTouchSwipe().Subscribe(record("swipe"));
    TouchManager::OnIdle().Subscribe([this] { log.push_back("idle"); });
  }

  void TearDown() override {
    nodes.clear();
    TouchManager::ResetState();
    PlatformTouches::ResetState();
    Touchable::ResetState();
  }

  FakeNode& AddNode(Vector2 min, Vector2 max, bool withTouchable, int layer = 0) {
    auto node = std::make_unique<FakeNode>();
    node->min = min;
    node->max = max;
    node->layer = layer;
    if (withTouchable) {
      node->touchable = std::make_unique<Touchable>(node.get());
      node->touchable->OnEnable();
    }
    nodes.push_back(std::move(node));
    return *nodes.back();
  }

  // One frame: the platform's events of this frame, then the library's loop.
  void Frame(const std::vector<PlatformTouch>& events = {}) {
    FrameWith([&] {
      for (const auto& e : events) PlatformTouches::Push(e);
    });
  }
  // One frame in which the platform does what readEvents does.
  void FrameWith(const std::function<void()>& readEvents) {
    now += kFrame;
    readEvents();
    TouchManager::InputManagerLoop();
    PlatformTouches::EndFrame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // A finger that goes down at from, moves in a straight line and lifts at
  // to after the given number of frames of holding, then one frame to see
  // the release.
  void Stroke(int id, Vector2 from, Vector2 to, int heldFrames) {
    Frame({{id, FingerPhase::Began, from, now}});
    for (int i = 1; i < heldFrames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(heldFrames);
      Frame({{id, FingerPhase::Moved, from + (to - from) * t, now}});
    }
    Frame({{id, FingerPhase::Ended, to, now}});
    Frame();
  }

  static int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

  double now = 0.0;
  std::vector<std::unique_ptr<FakeNode>> nodes;
  std::vector<std::string> log;
};

}  // namespace gemglide::testing

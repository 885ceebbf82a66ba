// Puts every piece of process-wide state back to its start, so that each
// test starts from a clean engine whatever ran before.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Log.h"
#include "data/ProcessState.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Fonts.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Tweens.h"

namespace gemglide {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    Log::SetSink([this](LogLevel, const std::string& tag, const std::string& text) { logged.push_back(tag + text); });
  }
  void TearDown() override {
    Reset();
    Log::SetSink(nullptr);
  }
  static void Reset() { ProcessState::ResetAll(); }

  // Advances the clocks, tweens and delayed calls by whole 1/60 s frames, as
  // the headless loop does.
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Time::Advance(Time::FrameSeconds);
      Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
      Scene::Animate(Time::DeltaTime(), Time::UnscaledDeltaTime());
      Delay::Advance(Time::DeltaTime());
    }
  }
  std::vector<std::string> logged;
};

}  // namespace gemglide

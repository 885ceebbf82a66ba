// A clean engine, clean tunables and a clean shell for every test.
#pragma once

#include "../engine/EngineFixture.h"
#include "data/Constant.h"
#include "shell/InitGA.h"
#include "shell/NativeCall.h"
#include "shell/PlatformBridge.h"
#include "shell/SceneInit.h"
#include "shell/ShellSettings.h"

namespace gemglide {

class ShellFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetShell();
  }
  void TearDown() override {
    ResetShell();
    EngineFixture::TearDown();
  }
  static void ResetShell() {
    Scene::ResetState();  // destroys the singletons' objects first
    Constant::ResetToDefaults();
    SceneInit::SetSteps({});
    InitGA::ResetState();
    GameAnalytics::ResetState();
    NativeCall::ResetState();
    PlatformBridge::ResetState();
    ShellSettings::SetCurrent({});
  }
};

}  // namespace gemglide

#include "shell/SceneInit.h"

#include "data/Tools.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "shell/CanvasScaler.h"

namespace gemglide {

namespace {
// Named strings rather than literals: GCC 12 warns falsely (-Wrestrict) on
// short literal assignments once they are inlined.
const std::string kEffVersion1 = "1";
const std::string kEffVersion3 = "3";
const std::string kGoldEffWeight = "1:0:0";
const std::string kProgressVersion = "1";

StartupSteps& StepsState() {
  static StartupSteps steps;
  return steps;
}
}  // namespace

void SceneInit::SetSteps(StartupSteps steps) { StepsState() = std::move(steps); }
StartupSteps& SceneInit::Steps() { return StepsState(); }

void InitSharedState() {
  StartupSteps& steps = StepsState();
  if (steps.loadStoredRecords) steps.loadStoredRecords();
  Node* dialog = Scene::Find("GamePlayDialog");
  if (steps.takeScreenComponents) steps.takeScreenComponents(dialog);
}

EmptyBlockRateTable SceneInit::EmptyBlockRates(int e1, int e2, int e3) {
  const float x = static_cast<float>(e1 + e2 + e3);
  const int c1 = Tools::ChinaRound(static_cast<float>(e1) / x * 100.0f);
  const int c2 = Tools::ChinaRound(static_cast<float>(e1 + e2) / x * 100.0f);
  return {std::vector<int>{0, c1}, std::vector<int>{c1, c2}, std::vector<int>{c2, 100}};
}

void SceneInit::Start() {
  // 1. The frame rate: the frame loop always aims at Constant::FrameRate (60).
  // 2. Shared state and the presentation variant.
  InitSharedState();
  Constant::SceneVersion = sceneVersion;
  StartupSteps& steps = StepsState();
  // 3-5. Mascot resources, profile, audio.
  if (steps.loadMascotResources) steps.loadMascotResources();
  if (steps.playerInitData) steps.playerInitData();
  if (steps.audioInitData) steps.audioInitData(Scene::Find("GamePlayDialog"));
  // 6. The dialog root. In the older looks it is this object, which comes
  // first in the scene so that it starts first; from now on it is drawn
  // last, so that the dialogs opened under it are over the play screen.
  if (steps.setDialogRoot) steps.setDialogRoot(sceneVersion == "3" ? Scene::Find("CanvasDialogGroup") : &GetNode());
  if (sceneVersion != "3") GetNode().SetAsLastSibling();
  // 7-12.
  SetBlockGroup();
  UpdateDragDelta(Screen::Width(), Screen::Height());
  SetDifficulty();
  SetLevelText();
  ApplyVersionSwitches();
  if (steps.overrideTunables) steps.overrideTunables();
  if (steps.makeTemplatesAhead) steps.makeTemplatesAhead();
}

void SceneInit::SetBlockGroup() const {
  if (sceneVersion != "1" && sceneVersion != "2" && sceneVersion != "3") return;
  Constant::UpdateBlockSize(VersionBlockSize, 0);
  if (!Constant::LevelToStageSwitch) Constant::LevelText = sceneVersion == "3" ? "Lv. " : "Lv.";
}

void SceneInit::UpdateDragDelta(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0) return;  // no screen yet: keep the defaults
  CanvasScaler defaults;
  CanvasScaler* s = scaler ? scaler : &defaults;
  const float rx = static_cast<float>(static_cast<int>(s->referenceWidth));
  const float ry = static_cast<float>(static_cast<int>(s->referenceHeight));
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  if (w / h > rx / ry) {
    s->matchWidthOrHeight = 1.0f;
  } else if (h / w > ry / rx + TallScreenMargin) {
    Constant::IsDeviceSoHeight = true;
  }
  Constant::DragDelta = s->matchWidthOrHeight < 0.5f ? rx / w : ry / h;
  Constant::ScreenWidth = Constant::DragDelta * w;
  Constant::ScreenHeight = Constant::DragDelta * h;
  if (Node* splash = Scene::Find("SplashImg")) {
    if (auto* image = splash->GetComponent<Image>()) image->color = Color{1, 1, 1, 1};
  }
}

void SceneInit::SetDifficulty() const { Constant::EmptyBlockRate = EmptyBlockRates(emptyBlock1, emptyBlock2, emptyBlock3); }

void SceneInit::SetLevelText() {
  if (!Constant::LevelToStageSwitch) return;
  Constant::LevelText = "Stage ";
  Constant::LevelUpText = "STAGE ";
}

void SceneInit::ApplyVersionSwitches() const {
  if (sceneVersion == "3") {
    Constant::AchievementSwitch = false;
    Constant::SpecialRainbowSwitch = false;
    Constant::StoneSwitch = false;
    Constant::SpecialGoldClearTime = 0.0f;
    Constant::LevelUpEffVersion = kEffVersion3;
  } else if (sceneVersion == "2") {
    Constant::AchievementSwitch = true;
    Constant::LevelUpEffVersion = kEffVersion1;
  }
  Constant::IceBlockSwitch = true;
  Constant::SpecialBronzeSwitch = true;
  Constant::SpecialGoldSwitch = true;
  Constant::SecondChanceEnabled = true;
  Constant::ShowSpecialGoldDialogAnim = true;
  Constant::SpecialGoldEffWeight = kGoldEffWeight;
  Constant::LevelProgressVersion = kProgressVersion;
}

}  // namespace gemglide

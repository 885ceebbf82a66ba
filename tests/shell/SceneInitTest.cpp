/*
 * Checks how the start-up object prepares a game scene: the empty cell table, the drag scale for
 * the screen, the steps it runs and the switches each scene version sets. BuildScene installs
 * recording steps and adds the nodes that start-up looks up; the work then happens in the next
 * Scene::Update, so the screen and any preset switch must be set before that call. Results land in
 * the static Constant values, which outlive a scene and so must be reset between cases.
 */
#include "shell/SceneInit.h"

#include "ShellFixture.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "shell/Adaptation.h"
#include "shell/CanvasScaler.h"

namespace gemglide {
namespace {

using SceneInitTest = ShellFixture;

// Each row is a range in percent that begins where the one before ends. The bounds are rounded
// running sums: weights 6, 3, 2 add up to 11, so 6/11 gives 55, 9/11 gives 82 and 11/11 gives 100.
// Rounding each share by itself would turn 1, 1, 1 into 33, 66, 99 instead of 33, 67, 100.
TEST_F(SceneInitTest, EmptyCellTableFromTheWeights) {
  using Rows = EmptyBlockRateTable;
  EXPECT_EQ(SceneInit::EmptyBlockRates(6, 3, 2), (Rows{std::vector<int>{0, 55}, {55, 82}, {82, 100}}));
  EXPECT_EQ(SceneInit::EmptyBlockRates(1, 1, 1), (Rows{std::vector<int>{0, 33}, {33, 67}, {67, 100}}));
  // A weight of zero leaves a range with equal ends.
  EXPECT_EQ(SceneInit::EmptyBlockRates(1, 0, 0), (Rows{std::vector<int>{0, 100}, {100, 100}, {100, 100}}));
}

// The scale is 1080 / width when the width is matched and 1920 / height when the height is. So
// 540x960 gives 2, and 1080x2000 matched by height gives 0.96. A screen wider in shape than
// 1080x1920 is switched to matching the height, whatever the scene had set.
TEST_F(SceneInitTest, DragScaleFollowsTheScreenShape) {
  struct Case {
    int w, h;
    float match;  // the scene's setting
    bool tall;
    float dragDelta, matchAfter;
  };
  const Case cases[] = {
      {1080, 2400, 0.0f, true, 1.0f, 0.0f},           // tall phone
      {1080, 1920, 0.0f, false, 1.0f, 0.0f},          // the reference itself
      {540, 960, 0.0f, false, 2.0f, 0.0f},            // the default window
      {1920, 1080, 0.0f, false, 1920.0f / 1080, 1.0f},  // wider: match the height
      {1080, 2000, 1.0f, false, 1920.0f / 2000, 1.0f},  // a scene matching by height
  };
  for (const Case& c : cases) {
    // The values are static, so without this a case could pass on what the one before it left
    // behind.
    Constant::ResetToDefaults();
    CanvasScaler scaler;
    scaler.matchWidthOrHeight = c.match;
    SceneInit init;
    init.scaler = &scaler;
    init.UpdateDragDelta(c.w, c.h);
    EXPECT_EQ(Constant::IsDeviceSoHeight, c.tall) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(Constant::DragDelta, c.dragDelta) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, c.matchAfter) << c.w << "x" << c.h;
    // The screen size in scaled units: 540x960 at scale 2 becomes 1080x1920.
    EXPECT_FLOAT_EQ(Constant::ScreenWidth, c.dragDelta * c.w);
    EXPECT_FLOAT_EQ(Constant::ScreenHeight, c.dragDelta * c.h);
  }
}

// Filled in by the steps that BuildScene installs. They hold it by reference, so it must live
// until the update that runs them is over.
struct Started {
  std::vector<std::string> order;
  // A marker that is never followed. It tells a step that was handed null from a step that never
  // ran.
  Node* dialogRoot = reinterpret_cast<Node*>(1);
  Node* screen = nullptr;
};

// A game scene with the start-up object and the objects it looks up.
Node& BuildScene(const std::string& version, bool withDialogGroup, Started& started) {
  SceneInit::SetSteps({
      [&] { started.order.push_back("stored records"); },
      [&](Node* dialog) {
        started.order.push_back("screen components");
        started.screen = dialog;
      },
      [&] { started.order.push_back("mascot (version " + Constant::SceneVersion + ")"); },
      [&] { started.order.push_back("player"); },
      [&](Node*) { started.order.push_back("audio"); },
      [&](Node* root) {
        started.order.push_back("dialog root");
        started.dialogRoot = root;
      },
      // The run's own tunables go over what the version switches chose.
      [&] { started.order.push_back(Constant::SecondChanceEnabled ? "tunables after the switches" : "tunables too early"); },
      nullptr,  // nothing is made ahead here
  });
  Node& root = Scene::Root();
  Node& init = root.AddChild("SceneInit");
  // The version can be set after the component is added, and the nodes below added later still,
  // because start-up reads them only at the next update.
  init.AddComponent<SceneInit>().sceneVersion = version;
  root.AddChild("GamePlayDialog");
  if (withDialogGroup) root.AddChild("CanvasDialogGroup");
  // Starts out black and fully transparent, so the opaque white found after start-up must have
  // been set by it.
  root.AddChild("SplashImg").AddComponent<Image>(nullptr, Color{0, 0, 0, 0});
  return init;
}

TEST_F(SceneInitTest, StartUpRunsItsStepsInOrderAndSetsTheVersionSwitches) {
  Screen::Set(ScreenInfo{1080, 2400});
  Started started;
  BuildScene("3", true, started);
  Scene::Update(0.0f);
  EXPECT_EQ(started.order, (std::vector<std::string>{"stored records", "screen components", "mascot (version 3)",
                                                     "player", "audio", "dialog root",
                                                     "tunables after the switches"}));
  // The steps receive the nodes that start-up found by name, so these compare addresses and not
  // just names.
  EXPECT_EQ(started.screen, Scene::Find("GamePlayDialog"));
  EXPECT_EQ(started.dialogRoot, Scene::Find("CanvasDialogGroup"));
  EXPECT_EQ(Constant::BlockWidth, SceneInit::VersionBlockSize);
  EXPECT_EQ(Constant::LevelText, "Lv. ");
  EXPECT_TRUE(Constant::IsDeviceSoHeight);
  // The middle row of the table that weights 6, 3, 2 give.
  EXPECT_EQ(Constant::EmptyBlockRate[1], (std::vector<int>{55, 82}));
  EXPECT_FALSE(Constant::AchievementSwitch);
  EXPECT_FLOAT_EQ(Constant::SpecialGoldClearTime, 0.0f);
  EXPECT_EQ(Constant::LevelUpEffVersion, "3");
  EXPECT_TRUE(Constant::IceBlockSwitch && Constant::SpecialBronzeSwitch && Constant::SpecialGoldSwitch &&
              Constant::SecondChanceEnabled && Constant::ShowSpecialGoldDialogAnim);
  EXPECT_EQ(Constant::SpecialGoldEffWeight, "1:0:0");
  EXPECT_EQ(Constant::LevelProgressVersion, "1");
  EXPECT_EQ(Scene::Find("SplashImg")->GetComponent<Image>()->color, (Color{1, 1, 1, 1}));
}

TEST_F(SceneInitTest, VersionsDifferInCellSizeTextsAndSwitches) {
  struct Case {
    std::string version;
    bool stage;
    int blockWidth;
    std::string levelText, levelUpEff;
    bool achievements;
  };
  // An empty version keeps the cell width of 120, while the numbered ones use 116. The stage
  // switch replaces the level text with or without a version, and only version 2 turns
  // achievements on.
  const Case cases[] = {
      {"", false, 120, "Level ", "", false},  {"1", false, 116, "Lv.", "", false},
      {"2", false, 116, "Lv.", "1", true},    {"3", true, 116, "Stage ", "3", false},
      {"", true, 120, "Stage ", "", false},
  };
  for (const Case& c : cases) {
    // The fixture resets only around the whole test, so each case clears the scene itself;
    // otherwise the nodes of earlier cases would still be found by name. It must come before the
    // stage switch is set, since it restores the defaults.
    ResetShell();
    Constant::LevelToStageSwitch = c.stage;
    Started started;
    Node& init = BuildScene(c.version, false, started);
    Scene::Update(0.0f);
    EXPECT_EQ(Constant::BlockWidth, c.blockWidth) << "version " << c.version;
    EXPECT_EQ(Constant::LevelText, c.levelText) << "version " << c.version;
    EXPECT_EQ(Constant::LevelUpEffVersion, c.levelUpEff) << "version " << c.version;
    EXPECT_EQ(Constant::AchievementSwitch, c.achievements) << "version " << c.version;
    if (c.stage) {
      EXPECT_EQ(Constant::LevelUpText, "STAGE ");
    }
    // Version 3 without "CanvasDialogGroup" has no dialog root; others use the start-up object.
    EXPECT_EQ(started.dialogRoot, c.version == "3" ? nullptr : &init) << "version " << c.version;
    // The dialogs under the start-up object are drawn over the play screen.
    if (c.version != "3") {
      // BuildScene adds the start-up object before the play screen, so a higher index here means
      // start-up moved it.
      EXPECT_GT(init.SiblingIndex(), Scene::Find("GamePlayDialog")->SiblingIndex()) << "version " << c.version;
    }
  }
}

// The bar moves down by the unsafe height, 820 - 90 = 730, and keeps its x.
TEST_F(SceneInitTest, TopBarMovesOutOfTheUnsafeArea) {
  ScreenInfo screen{1080, 2400};
  screen.safeY = 90;
  Screen::Set(screen);
  Node& top = Scene::Root().AddChild("topUI");
  top.position = {5, 820};
  Scene::Root().AddChild("adaptation").AddComponent<Adaptation>().topUI = &top;
  Scene::Update(0.0f);
  EXPECT_EQ(top.position, (Vec2{5, 730}));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("adaptation: 90"), std::string::npos);
}

}  // namespace
}  // namespace gemglide

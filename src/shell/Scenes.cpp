/*
 * Assembles the loader screen and the game scene as node trees, and lists the work to be done
 * between them. BuildLoader stores a callback to LoadGame in its LoaderScript; LoadGame hands
 * SceneLoader the steps from GamePreparation and a second callback that runs BuildGame. The same
 * GameSceneSettings travel by copy through these callbacks, because they run after the builder has
 * returned. Components receive their settings and plain pointers to sibling nodes while the tree
 * is being built, before their Start reads them.
 */
#include "shell/Scenes.h"

#include "analytics/ZbDataManagers.h"
#include "board/Blocks.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Sprite.h"
#include "engine/Viewport.h"
#include "shell/Adaptation.h"
#include "shell/BoardFrameView.h"
#include "shell/CanvasScaler.h"
#include "shell/GameNotificationManager.h"
#include "shell/GoogleCMP.h"
#include "shell/InitGA.h"
#include "shell/LoaderScript.h"
#include "shell/NativeCall.h"
#include "shell/SceneInit.h"
#include "shell/Upgrade.h"
#include "presentation/milestones/BgGroupEff.h"
#include "presentation/milestones/MeteorGroup.h"
#include "presentation/milestones/MeteorGroup3.h"
#include "presentation/milestones/MilestonePrefabs.h"
#include "presentation/milestones/MoonGroup.h"

namespace gemglide {

namespace {

// Layout of the loader screen and the top bar, in canvas units.
constexpr float kTitleY = 200.0f;
constexpr int kTitleSize = 120;
constexpr float kBarY = -300.0f;
constexpr Vec2 kBarSize{640.0f, 48.0f};
// Smaller than kBarSize by 12 units each way, so a centred fill leaves a rim of 6 units on each
// side: (640 - 628) / 2 and (48 - 36) / 2.
constexpr Vec2 kFillSize{628.0f, 36.0f};
constexpr float kTopBarY = 820.0f;
constexpr Vec2 kTopBarSize{1080.0f, 200.0f};
constexpr int kTopTextSize = 56;
// Colours are numbered from 1, lengths too, so the preparation makes 5 x 4 = 20 block sprites.
constexpr int kBlockColors = 5;
constexpr int kMaxBlockLength = 4;

const Color kGoldText = Color::FromBytes(255, 214, 90);
// The sky: the moon right of the progress bar, shooting stars from the
// upper left.
constexpr Vec2 kMoonAt{432.0f, 700.0f};
constexpr Vec2 kMoonSize{120.0f, 120.0f};
constexpr Vec2 kMeteorSize{180.0f, 24.0f};
constexpr float kMeteorDownRight = -45.0f;
constexpr float kMeteorDownLeft = -135.0f;
constexpr Vec2 kMeteorSpawnAt{-700.0f, 900.0f};
constexpr Vec2 kMeteorSpawnSize{600.0f, 400.0f};
// The mascot's slot in the top bar.
constexpr Vec2 kManSlot{-432.0f, 20.0f};
constexpr float kManScale = 0.62f;
// Measured inside the scaled slot: -125 x 0.62 = -77.5, and with the slot's own 20 the placeholder
// sits 57.5 units below the top bar's origin.
constexpr float kManPlaceY = -125.0f;

// A plain colour has no sprite, hence the null. The image is no raycast target, so a layer as
// large as the canvas doesn't catch the taps meant for other nodes.
Node& FullScreen(Node& parent, const std::string& name, Color color) {
  Node& n = parent.AddChild(name);
  n.size = {Viewport::CanvasWidth, Viewport::CanvasHeight};
  n.AddComponent<Image>(nullptr, color).raycastTarget = false;
  return n;
}

// The box spans the canvas width wherever it is placed, and is one and a half times the text size
// high: size 56 gives 84 units.
Node& Text(Node& parent, const std::string& name, const std::string& text, int size, Vec2 position, Color color) {
  Node& n = parent.AddChild(name);
  n.position = position;
  n.size = {Viewport::CanvasWidth, static_cast<float>(size) * 1.5f};
  n.AddComponent<Label>(text, size, color);
  return n;
}

// The sky behind everything: the background and the moon that change with
// the level, and the shooting stars of the look.
void BuildSky(Node& root, const std::string& sceneVersion) {
  Node& group = root.AddChild("bgGroup");
  auto& sky = group.AddComponent<BgGroupEff>();
  Node& bg = FullScreen(group, "bg", Color{});
  bg.scenery = true;  // changes only with the level
  sky.bg = bg.GetComponent<Image>();
  sky.bgSprites = MilestonePrefabs::MakeSkies();
  // The first sky shows until the level changes it. front() needs at least one sprite, so
  // MakeSkies must not return an empty list; the same holds for MakeMoons below.
  sky.bg->sprite = sky.bgSprites.front();
  Node& moonGroup = group.AddChild("moonGroup");
  moonGroup.position = kMoonAt;
  Node& moon = moonGroup.AddChild("moon");
  moon.size = kMoonSize;
  sky.moon = &moon.AddComponent<Image>();
  sky.moon->raycastTarget = false;
  sky.moonSprites = MilestonePrefabs::MakeMoons();
  sky.moon->sprite = sky.moonSprites.front();
  moonGroup.AddComponent<MoonGroup>().moon = &moon;
  const auto meteorSprite = MilestonePrefabs::MakeMeteorSprite();
  // Just the exact text "3" selects MeteorGroup3; any other version, an empty one included, gets
  // MeteorGroup with its spawn area.
  if (sceneVersion == "3") {
    Node& meteors = group.AddChild("meteorGroup3");
    Node& meteor = meteors.AddChild("meteorEff");
    meteor.size = kMeteorSize;
    meteor.rotation = kMeteorDownLeft;
    meteor.AddComponent<Image>(meteorSprite).raycastTarget = false;
    meteors.AddComponent<MeteorGroup3>().meteorEff = &meteor;
  } else {
    Node& meteors = group.AddChild("meteorGroup");
    meteors.position = kMeteorSpawnAt;
    meteors.size = kMeteorSpawnSize;
    Node& meteor = meteors.AddChild("meteor");
    meteor.size = kMeteorSize;
    meteor.rotation = kMeteorDownRight;
    meteor.AddComponent<Image>(meteorSprite).raycastTarget = false;
    // shared_from_this works because the node is already held by a shared_ptr. MeteorGroup3 above
    // is given a plain address instead, so its meteor has to stay in the tree as long as the
    // component uses it.
    meteors.AddComponent<MeteorGroup>().meteorPrefab = meteor.shared_from_this();
  }
}

}  // namespace

std::shared_ptr<Node> Scenes::BuildLoader(const GameSceneSettings& settings) {
  auto root = Node::Create("LoaderScene");
  FullScreen(*root, "bg", Color::FromBytes(18, 20, 48));
  Text(*root, "title", "Gem Glide", kTitleSize, {0, kTitleY}, kGoldText);
  Node& bar = root->AddChild("bar");
  bar.position = {0, kBarY};
  bar.size = kBarSize;
  bar.AddComponent<Image>(Assets::Get<Sprite>("Art/ProgressBar")).raycastTarget = false;
  Node& fill = bar.AddChild("fill");
  fill.size = kFillSize;
  auto& fillImage = fill.AddComponent<Image>(Assets::Get<Sprite>("Art/ProgressFill"));
  fillImage.raycastTarget = false;
  // The bar starts empty; LoaderScript reaches this image through the pointer set below, which
  // stays valid while the fill node is part of this scene.
  fillImage.fillAmount = 0.0f;

  auto& loader = root->AddComponent<LoaderScript>();
  loader._loader = &fillImage;
  loader.LoadTime = settings.loadTime;
  loader.makeArtAhead = settings.makeArtAhead;
  // Captures a copy: the settings parameter is a reference that may be gone when the loader calls
  // this.
  loader.startLoad = [settings] { return LoadGame(settings); };
  return root;
}

std::shared_ptr<Node> Scenes::BuildGame(const GameSceneSettings& settings) {
  // The start-up object is the scene's root, so that it starts before
  // anything else, and the dialogs of the looks other than "3", which open
  // under it, show over everything.
  auto root = Node::Create("GameScene");
  auto& scaler = root->AddComponent<CanvasScaler>();
  auto& sceneInit = root->AddComponent<SceneInit>();
  sceneInit.sceneVersion = settings.sceneVersion;
  sceneInit.scaler = &scaler;

  // Added before the play screen so that the sky lies behind it. Moving this call further down
  // would change what covers what.
  BuildSky(*root, settings.sceneVersion);
  Node& play = root->AddChild("GamePlayDialog");
  Node& board = play.AddChild("blockGroupBg");
  board.AddComponent<BoardFrameView>();
  play.AddChild("readyGroup");
  play.AddChild("effGroup");

  Node& top = play.AddChild("topUI");
  top.position = {0, kTopBarY};
  top.size = kTopBarSize;
  Node& level = top.AddChild("levelGroup");
  // The mascot's slot, left of the progress bar; a placeholder until the
  // mascot is built.
  Node& manBg = level.AddChild("manBg");
  manBg.position = kManSlot;
  manBg.scale = {kManScale, kManScale};
  std::shared_ptr<Node> placeholder = MilestonePrefabs::MakeManDefault();
  placeholder->position = {0.0f, kManPlaceY};
  manBg.AddChild(placeholder);
  // The text is put together now, from whatever Constant::LevelText holds while the scene is
  // built, and with level 1 whatever level the player is on.
  Text(level, "textLevel", Constant::LevelText + "1", kTopTextSize, {-300, 0}, Color{});
  Text(top, "textScore", "0", kTopTextSize, {200, 0}, kGoldText);
  play.AddComponent<Adaptation>().topUI = &top;

  root->AddChild("CanvasDialogGroup");
  root->AddChild("InitGA").AddComponent<InitGA>();
  root->AddChild("GameNotificationManager").AddComponent<GameNotificationManager>();
  root->AddChild("GoogleCMP").AddComponent<GoogleCMP>().GdprTestMode = settings.consentTestMode;
  // Upgrade reads showOnStart in its Start, so it has to be set here, while the scene is still
  // being built.
  root->AddChild("Upgrade").AddComponent<Upgrade>().showOnStart = settings.showUpgrade;
  root->AddChild("NativeCall").AddComponent<NativeCall>();
  root->AddChild(ZbMoPubDataManager::ObjectName).AddComponent<ZbMoPubDataManager>();
  return root;
}

// Returns nine steps: start the tables, the frame art, one for each of five colours, the digits,
// and the wait for the tables. A step returns true when it is finished and false to be run again.
std::vector<SceneLoadStep> Scenes::GamePreparation(std::function<void(const TaskResult&)> tablesDone) {
  // Shared between the table callback and the last step, both of which outlive this function. It
  // stays empty until InitData reports an outcome.
  auto tables = std::make_shared<std::optional<TaskResult>>();
  std::vector<SceneLoadStep> steps;
  steps.push_back([tables] {
    Blocks::InitData([tables](const TaskResult& r) { *tables = r; });
    // Finished as soon as loading has been started, so the art steps can run without waiting for
    // the tables.
    return true;
  });
  steps.push_back([] {
    for (const char* key : {"Art/Cell", "Art/BoardFrame", "Art/ReadyFrame", "Art/White"}) Assets::Get<Sprite>(key);
    return true;
  });
  // One step per colour instead of one for all, which keeps each step short. The sprites are
  // requested only so that they are made now; the results are dropped.
  for (int color = 1; color <= kBlockColors; ++color) {
    steps.push_back([color] {
      for (int length = 1; length <= kMaxBlockLength; ++length) Assets::Get<Sprite>(ProceduralArt::BlockKey(color, length));
      return true;
    });
  }
  steps.push_back([] {
    for (int d = 0; d <= 9; ++d) Assets::Get<Sprite>("Art/Digit/" + std::to_string(d));
    return true;
  });
  // The game scene needs its tables: wait for them.
  steps.push_back([tables, tablesDone] {
    // Tests only whether an outcome has arrived, not whether it is a success: a failed load also
    // ends the wait, and tablesDone is what learns of it. InitData therefore has to report
    // failures too, or the scene would never open.
    if (!tables->has_value()) return false;
    if (tablesDone) tablesDone(**tables);
    return true;
  });
  return steps;
}

// BuildGame is passed as a callback, not called here, so that the scene is built after the
// preparation steps. The copy of the settings keeps them alive until then.
std::shared_ptr<SceneLoadOperation> Scenes::LoadGame(const GameSceneSettings& settings) {
  return SceneLoader::LoadAsync(GamePreparation(settings.tablesDone), [settings] { return BuildGame(settings); });
}

}  // namespace gemglide

/*
 * Runs the loading screen frame by frame on a headless platform and checks when the game scene may
 * replace it. The small cases give LoaderScript a startLoad function that pairs ready checks with
 * a builder for the next scene, and the swap waits for both those checks and LoadTime. The case
 * with the real scenes sets up the text source, table loader, art and analytics folder before
 * Scene::Load, because the load draws on them while frames run. Analytics state is read only after
 * WaitForCheck. The environment cases need neither a scene nor the fixture.
 */
#include "shell/LoaderScript.h"

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "data/Tools.h"
#include "engine/Assets.h"
#include "engine/FrameLoop.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "shell/Scenes.h"

namespace gemglide {
namespace {

using LoaderTest = ShellFixture;

// The process id keeps parallel runs apart, and removing the folder first means an old analytics
// file cannot add to the line count. A second call with the same name in one process wipes the
// first call's files.
std::string TempDir(const std::string& name) {
  const std::string dir = ::testing::TempDir() + "/" + name + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A file that cannot be opened gives an empty list, because the first getline fails. Callers
// therefore check the size before they index.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A frame counts as 1/60 s, so 60 frames are 1 s of the 2 s LoadTime and the fill is 0.5. One
// frame moves the bar by 1/120, about 0.008, so the tolerance of 0.01 allows a single frame of
// drift.
TEST_F(LoaderTest, BarFillsOverLoadTimeAndTheSceneActivatesOnlyThen) {
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  auto root = Node::Create("LoaderScene");
  auto& fill = root->AddChild("fill").AddComponent<Image>();
  auto& loader = root->AddComponent<LoaderScript>();
  loader._loader = &fill;
  loader.LoadTime = 2.0f;
  // A load that is ready at once (one quick step).
  loader.startLoad = [] { return SceneLoader::LoadAsync({[] { return true; }}, [] { return Node::Create("GameScene"); }); };
  Scene::Load(root);

  loop.Run(60);
  EXPECT_NEAR(fill.fillAmount, 0.5f, 0.01f);
  EXPECT_EQ(Scene::Root().Name(), "LoaderScene");
  // 60 + 58 = 118 frames, about 1.97 s: just short of LoadTime, so the ready load must still be
  // held back.
  loop.Run(58);
  EXPECT_EQ(Scene::Root().Name(), "LoaderScene");
  loop.Run(4);  // 2 s reached: released, and the scene comes in a frame after
  EXPECT_EQ(Scene::Root().Name(), "GameScene");
}

TEST_F(LoaderTest, ArtIsMadeAndPlacedAheadOnlyOnceTheFirstFrameIsShownAndBeforeTheGameComesIn) {
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  int made = 0;
  // The factory counts its own runs, which shows both when the art is made and that it is made
  // once.
  Assets::Register<Sprite>("Art/LoaderProbe", std::function<std::shared_ptr<Sprite>()>([&made] {
                             ++made;
                             return Sprite::Create("Art/LoaderProbe", 2, 2);
                           }));
  auto root = Node::Create("LoaderScene");
  // The loader screen's own picture, drawn from the first frame on.
  Node& logo = root->AddChild("logo");
  logo.size = {200, 100};
  logo.AddComponent<Image>(Sprite::Create("Art/LoaderLogo", 20, 10));
  auto& loader = root->AddComponent<LoaderScript>();
  // With no time to wait for and a load that is ready at once, the art work is what can keep the
  // loader up past the first frame.
  loader.LoadTime = 0.0f;
  loader.makeArtAhead = true;
  loader.startLoad = [] { return SceneLoader::LoadAsync({[] { return true; }}, [] { return Node::Create("GameScene"); }); };
  Scene::Load(root);
  loop.Hooks().drawThisFrame = [] { return true; };  // as the window draws
  loop.Run(1);
  EXPECT_EQ(made, 0);  // the first frame shows at once
  // and draws its picture from its own texture: making a page would delay it
  EXPECT_EQ(platform.GetRenderer().Atlas().PageCount(), 0u);
  // The limit of 600 frames makes a loader that never finishes fail the next check instead of
  // hanging the test.
  for (int frame = 0; frame < 600 && Scene::Root().Name() == "LoaderScene"; ++frame) loop.Run(1);
  EXPECT_EQ(Scene::Root().Name(), "GameScene");
  EXPECT_EQ(made, 1);
  // The made art went into the renderer's atlas before the game came in.
  EXPECT_EQ(platform.GetRenderer().Atlas().PageCount(), 1u);
  // Asking for the sprite again must return the one made ahead; a second factory run would raise
  // the count to 2.
  Assets::Get<Sprite>("Art/LoaderProbe");
  EXPECT_EQ(made, 1);
}

TEST_F(LoaderTest, SlowLoadKeepsTheLoaderUpUntilReady) {
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  bool ready = false;
  auto root = Node::Create("LoaderScene");
  auto& loader = root->AddComponent<LoaderScript>();
  loader.LoadTime = 0.5f;
  // The check reads the flag by reference and is asked again as frames run, so setting the flag
  // later is enough to finish the load.
  loader.startLoad = [&] { return SceneLoader::LoadAsync({[&] { return ready; }}, [] { return Node::Create("GameScene"); }); };
  Scene::Load(root);
  // 120 frames are 2 s, four times LoadTime, so only the unfinished load still holds the scene.
  loop.Run(120);
  EXPECT_EQ(Scene::Root().Name(), "LoaderScene");
  ready = true;
  loop.Run(4);
  EXPECT_EQ(Scene::Root().Name(), "GameScene");
}

TEST_F(LoaderTest, TheRealScenesLoadTablesArtAndStartAnalytics) {
  const std::string data = TempDir("loader-data");
  Assets::SetTextSource(std::make_shared<FileTextAssetLoader>(GEMGLIDE_ASSETS_ROOT));
  Tools::SetAssetLoader(std::make_shared<EngineTextAssetLoader>());
  ProceduralArt::RegisterAll();
  InitGA::Configure({data});
  // Stays empty until the callback runs, which tells tables that never reported from tables that
  // reported a failure.
  std::optional<TaskResult> tables;
  GameSceneSettings settings;
  settings.tablesDone = [&](const TaskResult& r) { tables = r; };
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  Scene::Load(Scenes::BuildLoader(settings));

  // 1.5 s is 90 frames; the other 5 leave room for the switch itself.
  loop.Run(95);  // 1.5 s of loader, then the switch
  ASSERT_TRUE(tables.has_value());
  EXPECT_TRUE(tables->ok) << tables->error;
  EXPECT_EQ(Scene::Root().Name(), "GameScene");
  EXPECT_NE(Scene::Find("GamePlayDialog"), nullptr);
  EXPECT_NE(Scene::Find("cell79"), nullptr);
  EXPECT_EQ(Constant::SceneVersion, "3");

  InitGA::WaitForCheck();
  ASSERT_TRUE(InitGA::HasFirebase());
  // Flushed before the file is read, so that the event is in it when the lines are counted.
  InitGA::App()->Flush();
  const auto lines = Lines(data + "/analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"game_loaded\""), std::string::npos);
  // ShellFixture's ResetShell does not touch the loader held by Tools, so it is taken out here.
  Tools::SetAssetLoader(nullptr);
}

TEST_F(LoaderTest, AnalyticsIsOffWhenItsSinkCannotBeOpened) {
  // Folders cannot be created under /proc, so opening the sink fails whatever rights the test runs
  // with.
  InitGA::Configure({"/proc/no-such-folder"});
  Scene::Root().AddChild("InitGA").AddComponent<InitGA>();
  // Held by its own pointer so that the node can still be asked whether it was destroyed. The
  // second InitGA removes its node as soon as it is added, because one is already in place.
  auto second = Node::Create("InitGA");
  Scene::Root().AddChild(second);
  second->AddComponent<InitGA>();
  EXPECT_TRUE(second->IsDestroyed());
  Scene::Update(0.0f);
  InitGA::WaitForCheck();
  EXPECT_FALSE(InitGA::HasFirebase());
  InitGA::LogEvent("skipped");  // nothing to send to, nothing happens
  EXPECT_FALSE(logged.empty());
}

}  // namespace
}  // namespace gemglide

namespace gemglide {
namespace {

// The whole text must be a number from zero up to 60, with 60 itself accepted. "2s" fails on its
// tail, "nan" and "-1" on their value, and 60.5 is refused rather than cut down to 60. Each
// refusal gives 1.5 and fills the error text.
TEST(ShellSettingsTest, LoadTimeComesFromTheEnvironmentAndBadValuesKeepTheDefault) {
  struct Case {
    const char* value;
    float loadTime;
    bool error;
  };
  for (const Case c : {Case{"2", 2.0f, false}, Case{"0.25", 0.25f, false}, Case{"abc", 1.5f, true},
                       Case{"-1", 1.5f, true}, Case{"2s", 1.5f, true}, Case{"nan", 1.5f, true},
                       Case{"60", 60.0f, false}, Case{"60.5", 1.5f, true}, Case{"1000000", 1.5f, true}}) {
    setenv("GEMGLIDE_LOAD_TIME", c.value, 1);
    // Fresh for each case, so that a message from an earlier value cannot count for this one.
    std::string error;
    const ShellSettings s = ShellSettings::FromEnvironment(error);
    EXPECT_FLOAT_EQ(s.loadTime, c.loadTime) << c.value;
    EXPECT_EQ(!error.empty(), c.error) << c.value;
  }
  // Covers the case of no variable at all, and keeps the last bad value from reaching later tests
  // in this process.
  unsetenv("GEMGLIDE_LOAD_TIME");
  std::string error;
  EXPECT_FLOAT_EQ(ShellSettings::FromEnvironment(error).loadTime, ShellSettings::DefaultLoadTime);
}

}  // namespace
}  // namespace gemglide

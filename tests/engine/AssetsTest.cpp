/*
 * Makers registered under string keys are run to supply assets, and the tests follow a request
 * from its queueing to its delivery by Assets::Pump, which stands in for the asset step of a
 * frame. Get and MakeWaiting make assets directly, without a pump, and count as having made them
 * for later requests. Captured counters show how often a maker ran. The registry is process-wide,
 * so the tests depend on the fixture's reset to start without each other's keys.
 */
#include "engine/Assets.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "EngineFixture.h"
#include "data/Tools.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"

namespace gemglide {
namespace {

using AssetsTest = EngineFixture;

TEST_F(AssetsTest, LoadsCompleteInALaterFrameAndMakeEachAssetOnce) {
  int made = 0;
  Assets::Register<Sprite>("Art/Test", std::function<std::shared_ptr<Sprite>()>([&made] {
                             ++made;
                             return Sprite::Create("Art/Test", 4, 4);
                           }));
  std::vector<std::shared_ptr<Sprite>> got;
  // Both requests are queued before either is delivered, so a single run of the maker has to serve
  // the two of them.
  for (int i = 0; i < 2; ++i) {
    Assets::LoadAsync<Sprite>("Art/Test", [&](std::shared_ptr<Sprite> s, const std::string& error) {
      EXPECT_EQ(error, "");
      got.push_back(s);
    });
  }
  EXPECT_TRUE(got.empty());  // never inside the call
  EXPECT_EQ(made, 0);
  Assets::Pump();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(made, 1);
}

TEST_F(AssetsTest, MakingAheadMakesEachWaitingAssetOfTheTypeOnceEvenWhenItFails) {
  // A type local to the test keeps the counts exact: no other code can register assets of it, so
  // MakeWaiting sees just the keys below.
  struct Probe {};
  std::map<std::string, int> made;
  // The key and the flag are captured by value because the returned function runs long after this
  // call's parameters are gone; the counter is shared by reference.
  const auto maker = [&made](const std::string& key, bool fails) {
    return std::function<std::shared_ptr<Probe>()>([&made, key, fails] {
      // Counted before the result is chosen, so that a failing run shows up too.
      ++made[key];
      return fails ? nullptr : std::make_shared<Probe>();
    });
  };
  Assets::Register<Probe>("probe/a", maker("probe/a", false));
  Assets::Register<Probe>("probe/fails", maker("probe/fails", true));
  Assets::Register<Probe>("probe/asked", maker("probe/asked", false));
  Assets::Register<Sprite>("Art/NotAProbe", std::function<std::shared_ptr<Sprite>()>([&made] {
                             ++made["Art/NotAProbe"];
                             return Sprite::Create("Art/NotAProbe", 4, 4);
                           }));
  // Get makes the asset at once, which takes it off the waiting list: three probes registered less
  // this one leaves the 2 expected next.
  ASSERT_TRUE(Assets::Get<Probe>("probe/asked"));

  // The result is the number still waiting, not the number made, and the sprite is left out of it
  // because it has another type.
  EXPECT_EQ(Assets::MakeWaiting<Probe>(0.0), 2u);  // no time: nothing made
  EXPECT_EQ(made["probe/a"], 0);
  // Zero here means that the failing key has left the waiting list as well; were it kept for
  // another try, this would be 1.
  EXPECT_EQ(Assets::MakeWaiting<Probe>(10.0), 0u);
  EXPECT_EQ(Assets::MakeWaiting<Probe>(10.0), 0u);  // a failed maker is not run again
  EXPECT_EQ(made["probe/a"], 1);
  EXPECT_EQ(made["probe/fails"], 1);
  EXPECT_EQ(made["probe/asked"], 1);  // made when asked for, not again
  EXPECT_EQ(made["Art/NotAProbe"], 0);
  ASSERT_TRUE(Assets::Get<Probe>("probe/a"));
  EXPECT_EQ(made["probe/a"], 1);  // served from what was made ahead
}

TEST_F(AssetsTest, MakingAheadAndListingKeysKeepToTheirPrefix) {
  struct Probe {};
  int made = 0;
  const auto maker = std::function<std::shared_ptr<Probe>()>([&made] {
    ++made;
    return std::make_shared<Probe>();
  });
  // The last two keys are near misses: "look2/a" differs in the fifth character and "look" is
  // shorter than the prefix, so neither may match "look3/".
  for (const char* key : {"look3/a", "look3/b", "look2/a", "look"}) Assets::Register<Probe>(key, maker);
  EXPECT_EQ(Assets::Keys<Probe>("look3/"), (std::vector<std::string>{"look3/a", "look3/b"}));
  EXPECT_TRUE(Assets::Keys<Sprite>("look3/").empty());
  // With a prefix the returned count covers the matching keys alone, hence 0 although two other
  // probes have not been made.
  EXPECT_EQ(Assets::MakeWaiting<Probe>(10.0, "look3/"), 0u);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(Assets::MakeWaiting<Probe>(0.0), 2u);  // the other two still wait
}

TEST_F(AssetsTest, RequestsMadeByACompletionWaitForTheNextFrame) {
  Assets::Register<Sprite>("a", std::function<std::shared_ptr<Sprite>()>([] { return Sprite::Create("a", 1, 1); }));
  bool second = false;
  Assets::LoadAsync<Sprite>("a", [&](std::shared_ptr<Sprite>, const std::string&) {
    Assets::LoadAsync<Sprite>("a", [&](std::shared_ptr<Sprite>, const std::string&) { second = true; });
  });
  // This pump delivers the outer request, whose completion queues the inner one. A pump that went
  // on until its queue was empty would set the flag here, and a completion that always asks again
  // would never let the frame end.
  Assets::Pump();
  EXPECT_FALSE(second);
  Assets::Pump();
  EXPECT_TRUE(second);
}

TEST_F(AssetsTest, UnknownOrMistypedKeysCompleteWithAnErrorLoggedOnce) {
  // The key exists but holds a Node, so asking for it as a Sprite takes the mistyped path rather
  // than the unknown one.
  Assets::Register<Node>("Prefabs_Scene3/ComboEff", std::function<std::shared_ptr<Node>()>([] { return Node::Create("ComboEff"); }));
  std::vector<std::string> errors;
  auto record = [&](std::shared_ptr<Sprite> s, const std::string& error) {
    EXPECT_EQ(s, nullptr);
    errors.push_back(error);
  };
  Assets::LoadAsync<Sprite>("Images3/Nothing", record);
  Assets::LoadAsync<Sprite>("Images3/Nothing", record);
  Assets::LoadAsync<Sprite>("Prefabs_Scene3/ComboEff", record);
  Assets::Pump();
  // Logging once per key must not swallow completions: each of the three requests still gets its
  // own error, in the order of asking.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("Images3/Nothing"), std::string::npos);
  EXPECT_NE(errors[2].find("not of the requested kind"), std::string::npos);
  EXPECT_EQ(logged.size(), 2u);  // once per key
}

TEST_F(AssetsTest, InstantiateAsyncPlacesACopyOfThePrefab) {
  auto prefab = Node::Create("BoardEffItem");
  prefab->AddChild("img");
  // The maker hands out the same node each time, so two different results can come only from the
  // copying in InstantiateAsync.
  Assets::Register<Node>("Prefabs_Scene3/BoardEffItem", std::function<std::shared_ptr<Node>()>([prefab] { return prefab; }));
  std::shared_ptr<Node> first, second;
  Assets::InstantiateAsync("Prefabs_Scene3/BoardEffItem", &Scene::Root(), [&](std::shared_ptr<Node> n, const std::string&) { first = n; });
  Assets::InstantiateAsync("Prefabs_Scene3/BoardEffItem", &Scene::Root(), [&](std::shared_ptr<Node> n, const std::string&) { second = n; });
  Assets::Pump();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_NE(first, prefab);
  EXPECT_EQ(first->Parent(), &Scene::Root());
  // The child has to come along, which shows that the copy takes in the tree below the prefab and
  // not just its top node.
  EXPECT_NE(first->Find("img"), nullptr);
}

TEST_F(AssetsTest, TextAssetsComeFromTheFilesThroughTheCoreGateway) {
  const std::string root = ::testing::TempDir() + "/assets-text";
  std::filesystem::create_directories(root + "/data");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the loader reads it. The loader is asked for "data_test" and finds data/data_test.json under
  // the root.
  std::ofstream(root + "/data/data_test.json") << R"({"a": 1})";
  Assets::SetTextSource(std::make_shared<FileTextAssetLoader>(root));
  // A request passes from Tools to the engine's loader, then through Assets to the file source set
  // above, which is why it too waits for a pump.
  Tools::SetAssetLoader(std::make_shared<EngineTextAssetLoader>());
  std::vector<TextAssetResult> results;
  Tools::LoadAssetAsync("data_test", [&](const TextAssetResult& r) { results.push_back(r); });
  Tools::LoadAssetAsync("data_missing", [&](const TextAssetResult& r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  Assets::Pump();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[0].text, R"({"a": 1})");
  EXPECT_FALSE(results[1].ok);
  EXPECT_NE(results[1].error.find("data_missing"), std::string::npos);
  Tools::SetAssetLoader(nullptr);
}

TEST_F(AssetsTest, ProceduralArtHasEveryBlockInItsColour) {
  ProceduralArt::RegisterAll();
  for (int color = 1; color <= 5; ++color) {
    for (int length = 1; length <= 4; ++length) {
      // Declared anew for each block, so a load that never completes leaves it null instead of
      // showing the previous block.
      std::shared_ptr<Sprite> block;
      Assets::LoadAsync<Sprite>(ProceduralArt::BlockKey(color, length),
                                [&](std::shared_ptr<Sprite> s, const std::string&) { block = s; });
      Assets::Pump();
      ASSERT_TRUE(block) << color << "_" << length;
      EXPECT_EQ(block->Width(), ProceduralArt::CellPixels * length);
      // The body beside the first cell's glyph is close to the block colour (opaque).
      const std::uint32_t centre = block->PixelAt(ProceduralArt::CellPixels / 4, block->Height() * 2 / 3);
      // A pixel is packed with red in the top byte, green in the next and alpha in the lowest.
      EXPECT_EQ(centre & 0xff, 0xffu);
      const Color expected = ProceduralArt::BlockColor(color);
      // The tolerance of 40 in 255 leaves room for shading on the block while still telling a
      // wrong colour apart.
      EXPECT_NEAR(static_cast<int>(centre >> 24), expected.r * 255, 40) << color;
      EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xff), expected.g * 255, 40) << color;
    }
  }
  EXPECT_TRUE(Assets::IsRegistered("Images3/Eff/ComboScore[7]"));
  EXPECT_TRUE(Assets::IsRegistered("Images3/Eff/BlockSpecial[block_gold_4]"));
}

TEST_F(AssetsTest, TheMascotsSkeletonHasEveryAnimationAndShowsItsAtlas) {
  ProceduralArt::RegisterAll();
  auto data = Assets::Get<SkeletonData>("man_sket");
  auto material = Assets::Get<SkeletonMaterial>("man_mat");
  ASSERT_TRUE(data && material);
  for (const char* name : {"daiji2", "daiji3", "daiji4", "kun", "xinfen1", "jusang", "newbest", "GG_1", "GG_daiji1", "GG_daiji"}) {
    EXPECT_TRUE(data->animations.count(name)) << name;
  }
  // Painted into an atlas, the bones show their regions of it.
  auto atlas = Sprite::Create("atlas", material->width, material->height);
  material->paint(*atlas);
  auto man = Node::Create("man");
  Scene::Root().AddChild(man);
  auto& skeleton = man->AddComponent<SkeletonAnimation>(data);
  skeleton.texture = atlas;
  skeleton.SetAnimation(0, "xinfen1", false);
  Node* body = man->FindDeep("body");
  ASSERT_NE(body, nullptr);
  auto* image = body->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  // The image shares the atlas sprite itself; the bone's part of it is picked by the uv range
  // alone.
  EXPECT_EQ(image->sprite, atlas);
  EXPECT_LT(image->uvMax.x, 1.0f);  // a region, not the whole atlas
  // Frames runs Scene::Animate but neither Update nor LateUpdate, so the pose has to advance
  // without those two phases. 18 frames of 1/60 s make the 0.3 s.
  Frames(18);  // 0.3 s: the top of the jump
  EXPECT_NEAR(body->position.y, 40.0f, 0.5f);
  EXPECT_TRUE(logged.empty());
}

}  // namespace
}  // namespace gemglide

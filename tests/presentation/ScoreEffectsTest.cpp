// The loading protocol, pools, and the score and combo pop-ups.
#include <algorithm>

#include "EffectsFixture.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"

namespace gemglide::testing {
namespace {

using ScoreEffectsTest = EffectsTest;

// Gives null for a missing node, a node without an image and an image without a sprite alike,
// which is how Glyphs reports a spacer.
const Sprite* SpriteOf(const Node* node) {
  const auto* image = node ? node->GetComponent<Image>() : nullptr;
  return image ? image->sprite.get() : nullptr;
}

// The fallback text keeps a missing label distinct from a label that is empty, so a broken layout
// shows up in the failure message.
std::string TextOf(const Node* popUp) {
  const Node* text = popUp ? popUp->Find("text") : nullptr;
  const auto* label = text ? text->GetComponent<Label>() : nullptr;
  return label ? label->Text() : "<no label>";
}

// The two calls wait in different ways, so they come out in reverse order: the second polls for
// the template, while the first begins its half-second delay only when its load completes.
TEST_F(ScoreEffectsTest, AComboShownBeforeItsAssetsArriveAppearsOnceTheyDoForEveryCall) {
  MakeController();
  controller->ShowComboEff(3);
  // A second call while the group is still loading: its loader completes at
  // once and the effect waits for the template.
  controller->ShowComboEff(5);
  // A full second is twice the usual delay, so an empty screen here means the effects are held
  // back by the assets and not by timing.
  Seconds(1.0f, /*pumpAssets=*/false);
  EXPECT_TRUE(Shown("ComboEff").empty());

  Frames(1);  // the assets arrive
  Seconds(0.2f);
  ASSERT_EQ(Shown("ComboEff").size(), 1u);  // the waiting call, within one poll
  EXPECT_EQ(SpriteOf(Shown("ComboEff")[0]->Find("banner/num1")), Loaded<Sprite>("Images3/Eff/ComboScore[5]").get());
  // Now 0.6 s after the load, past the first call's 0.5 s delay, while the banner of the second
  // call is still up.
  Seconds(0.4f);
  ASSERT_EQ(Shown("ComboEff").size(), 2u);  // the first call, 0.5 s after its load
  EXPECT_EQ(SpriteOf(Shown("ComboEff")[1]->Find("banner/num1")), Loaded<Sprite>("Images3/Eff/ComboScore[3]").get());
}

TEST_F(ScoreEffectsTest, ASecondLoaderCallFindsThePoolAndCompletesAtOnce) {
  MakeController();
  int completions = 0;
  // Adding r.ok counts successes only: a completion that reports failure would leave the total
  // unchanged.
  controller->LoadResAsync_comboEffPool([&](const TaskResult& r) { completions += r.ok; });
  EXPECT_EQ(completions, 0);  // the first call waits for its assets
  controller->LoadResAsync_comboEffPool([&](const TaskResult& r) { completions += r.ok; });
  EXPECT_EQ(completions, 1);
  Frames(1);
  EXPECT_EQ(completions, 2);
}

TEST_F(ScoreEffectsTest, AnEffectWhoseTemplateNeverArrivesKeepsWaitingQuietly) {
  // The factory is registered but yields null, so the load can finish without ever providing a
  // template.
  Assets::Register<Node>(EffectPrefabs::ComboEff3, std::function<std::shared_ptr<Node>()>([] { return nullptr; }));
  MakeController();
  controller->ShowComboEff(2);
  Seconds(3.0f);
  EXPECT_TRUE(Shown("ComboEff").empty());
  EXPECT_GT(Delay::PendingCount(), 0);  // still polling
  // The waiting effect belongs to the screen: destroying it has to end the polling within a frame,
  // or the delayed call would outlive its owner.
  screen->Destroy();
  Frames(1);
  EXPECT_EQ(Delay::PendingCount(), 0);  // and stops with the screen
}

// One digit is centred in a 580-wide box; two digits need a 640-wide box shifted right by 25.
// Counts above 99 are shown as 99, so 250 yields the digits 9 and 9.
TEST_F(ScoreEffectsTest, TheComboBannerShowsItsDigitsAndBoxForOneAndTwoDigitCounts) {
  struct Case {
    int combo;
    std::vector<int> digits;
    float boxX;
    Vec2 box;
  };
  const std::vector<Case> cases{{1, {1}, 0, {580, 200}}, {9, {9}, 0, {580, 200}}, {10, {1, 0}, 25, {640, 200}},
                                {12, {1, 2}, 25, {640, 200}}, {250, {9, 9}, 25, {640, 200}}};
  MakeController();
  Node* previous = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    controller->ShowComboEff(c.combo);
    Seconds(0.55f);
    ASSERT_EQ(Shown("ComboEff").size(), 1u);
    Node* banner = Shown("ComboEff")[0];
    // Each case ends with the banner back in its pool, so the next one must receive the same node.
    // That also makes the later checks cover leftovers, such as a second digit still visible from
    // the case before.
    if (previous) {
      EXPECT_EQ(banner, previous);  // the pool hands the same banner out again
    }
    previous = banner;
    EXPECT_EQ(banner->position, (Vec2{5, 100}));
    EXPECT_EQ(banner->GetComponent<SkeletonAnimation>()->CurrentAnimation(), EffectPrefabs::ComboAnim);
    const Node* bg = banner->Find("banner/bg");
    EXPECT_EQ(bg->position.x, c.boxX);
    EXPECT_EQ(bg->size, c.box);
    EXPECT_EQ(SpriteOf(banner->Find("banner/num1")),
              Loaded<Sprite>("Images3/Eff/ComboScore[" + std::to_string(c.digits[0]) + "]").get());
    const Node* num2 = banner->Find("banner/num2");
    EXPECT_EQ(num2->ActiveSelf(), c.digits.size() == 2);
    if (c.digits.size() == 2) {
      EXPECT_EQ(SpriteOf(num2), Loaded<Sprite>("Images3/Eff/ComboScore[" + std::to_string(c.digits[1]) + "]").get());
    }
    // The banner appeared 0.5 s after the call and lives for 1.5 s, so it is due back at 2.0 s;
    // this wait ends at 2.05 s.
    Seconds(1.5f);
    EXPECT_TRUE(Shown("ComboEff").empty());  // back in its pool after 1.5 s
  }
}

TEST_F(ScoreEffectsTest, TheComboBannerOfThePlainLookGrowsHoldsAndFades) {
  Constant::SceneVersion = "";
  MakeController();
  controller->ShowComboEff(12);
  // Stops just before the 0.5 s delay is over; the next tenth of a second crosses it.
  Seconds(0.45f);
  EXPECT_TRUE(Shown("ComboEff").empty());
  Seconds(0.1f);
  ASSERT_EQ(Shown("ComboEff").size(), 1u);
  Node* banner = Shown("ComboEff")[0];
  EXPECT_EQ(banner->position, (Vec2{0, 100}));
  EXPECT_TRUE(banner->Find("label_num2")->ActiveSelf());
  // The digits of 12 differ, so their sprites must too. Two missing sprites would compare equal
  // and fail here as well.
  EXPECT_NE(SpriteOf(banner->Find("label_num")), SpriteOf(banner->Find("label_num2")));
  Seconds(0.9f);  // grown, holding
  EXPECT_NEAR(banner->scale.x, 1.0f, 1e-4);
  EXPECT_EQ(banner->GetComponent<CanvasGroup>()->alpha, 1.0f);
  // About 1.6 s have passed since the banner appeared, enough for the fade to finish and the node
  // to be returned.
  Seconds(0.7f);
  EXPECT_TRUE(Shown("ComboEff").empty());
}

// The glyphs of a scene-3 score pop-up, left to right; "-" is a spacer.
std::vector<const Sprite*> Glyphs(const Node& popUp) {
  std::vector<const Sprite*> glyphs;
  for (const auto& child : popUp.Find("numGroup")->Children()) glyphs.push_back(SpriteOf(child.get()));
  return glyphs;
}

TEST_F(ScoreEffectsTest, TheScorePopUpLaysOutTheScoreAndTheFrozenMultiplierAsGlyphs) {
  MakeController();
  auto glyph = [this](const std::string& g) { return Loaded<Sprite>("Images3/Eff/ComboScore[" + g + "_1]").get(); };
  controller->ShowScoreEff(305, 0);
  Seconds(0.25f);
  EXPECT_TRUE(Shown("ScoreEff").empty());  // starts 0.3 s after the call
  Seconds(0.1f);
  ASSERT_EQ(Shown("ScoreEff").size(), 1u);
  Node* popUp = Shown("ScoreEff")[0];
  EXPECT_EQ(popUp->scale.x, 0.8f);
  EXPECT_EQ(Glyphs(*popUp), (std::vector<const Sprite*>{glyph("3"), glyph("0"), glyph("5")}));
  // Each glyph is 94 wide and the light reaches 100 beyond their sum: three digits give a group of
  // 282 and a light of 382.
  EXPECT_EQ(popUp->Find("light")->size, (Vec2{100 + 3 * 94, 240}));
  EXPECT_EQ(popUp->Find("numGroup")->size.x, 3 * 94);
  Seconds(1.5f);
  EXPECT_TRUE(Shown("ScoreEff").empty());

  // Two frozen blocks give a multiplier of 4, drawn after the score as spacer, x, spacer, 4.
  controller->ShowScoreEff(30, 2);
  Seconds(0.35f);
  ASSERT_EQ(Shown("ScoreEff").size(), 1u);
  EXPECT_EQ(Shown("ScoreEff")[0], popUp);  // the same pop-up, its old glyphs gone
  EXPECT_EQ(Glyphs(*popUp),
            (std::vector<const Sprite*>{glyph("3"), glyph("0"), nullptr, glyph("x"), nullptr, glyph("4")}));
  // Four glyphs take 376 and the two spacers 40 together, so the group is 416 wide and the light
  // 516.
  EXPECT_EQ(popUp->Find("light")->size, (Vec2{100 + 2 * 94 + 2 * 94 + 40, 240}));
  EXPECT_EQ(popUp->Find("numGroup")->size.x, 2 * 94 + 2 * 94 + 40);
}

TEST_F(ScoreEffectsTest, TheTextScorePopUpsShowTheScoreAndTheFrozenMultiplierOfSceneTwo) {
  struct Case {
    std::string version;
    int score, ice;
    std::string name, text;
  };
  // Only version "2" with a frozen count above zero takes the ice pop-up and writes the
  // multiplier. The other versions ignore the count and show the bare score.
  for (const Case& c : std::vector<Case>{{"2", 30, 2, "ScoreIceEff", "30 x 4"},
                                         {"2", 30, 0, "ScoreEff", "30"},
                                         {"1", 30, 2, "ScoreEff", "30"},
                                         {"", 75, 1, "ScoreEff", "75"}}) {
    SCOPED_TRACE(c.version + " " + c.text);
    Restart(c.version);
    controller->ShowScoreEff(c.score, c.ice);
    Seconds(0.35f);
    ASSERT_EQ(Shown(c.name).size(), 1u);
    Node* popUp = Shown(c.name)[0];
    EXPECT_EQ(TextOf(popUp), c.text);
    // The node is already active during the delay but has no size, so being shown does not yet
    // mean being visible.
    EXPECT_EQ(popUp->scale.x, 0.0f);  // grows after the delay
    Seconds(Constant::ScoreEffDelayTime + 0.8f);
    EXPECT_NEAR(popUp->scale.x, 1.0f, 1e-4);
    Seconds(0.8f);
    EXPECT_TRUE(Shown(c.name).empty());
  }
}

TEST_F(ScoreEffectsTest, ThePerBlockPopUpShowsLengthTimesTheUnitScoreDoubledForSpecialBlocks) {
  struct Case {
    std::string version;
    int length, special;
    std::string name, text;
  };
  // With a unit score of 7, length 2 gives 14 and a special block 28. The plain look adds a plus
  // sign, version "2" uses the ice pop-up even with nothing frozen, and version "3" has no
  // per-block pop-up, marked by an empty name.
  for (const Case& c : std::vector<Case>{{"", 2, 0, "ScoreEff", "+14"},
                                         {"", 2, 2, "ScoreEff", "+28"},
                                         {"1", 2, 0, "ScoreEff", "14"},
                                         {"2", 3, 0, "ScoreIceEff", "21"},
                                         {"3", 2, 0, "", ""}}) {
    SCOPED_TRACE(c.version + " " + c.text);
    Restart(c.version);
    controller->SetUnitBlockScoreSource([] { return 7; });
    // On a board eight cells wide, cell 13 is row 1, column 5. With cells of 120, a block of
    // length 2 has its centre at x = -480 + 600 + 120 = 240 and y = -600 + 120 + 60 = -420.
    BlockItem& item = AddBlock(c.length, 4, 13, c.special);
    controller->ShowClearBlockEff(&item, true);
    Seconds(0.05f);
    // The case has no name to look up, so both kinds of pop-up are checked for absence.
    if (c.name.empty()) {
      EXPECT_TRUE(Shown("ScoreEff").empty());
      EXPECT_TRUE(Shown("ScoreIceEff").empty());
      continue;
    }
    ASSERT_EQ(Shown(c.name).size(), 1u);
    Node* popUp = Shown(c.name)[0];
    EXPECT_EQ(TextOf(popUp), c.text);
    // At the block's image centre.
    EXPECT_EQ(popUp->position, (Vec2{-480 + 5 * 120 + c.length * 60.0f, -600 + 120 + 60}));
    Seconds(0.1f);
    EXPECT_NEAR(popUp->scale.x, 0.4f, 1e-4);
    Seconds(0.5f);
    EXPECT_TRUE(Shown(c.name).empty());
  }
}

}  // namespace
}  // namespace gemglide::testing

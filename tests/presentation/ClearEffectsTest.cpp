// Clear bursts, frozen bursts, the row light, the level flash, the wind, the
// white highlight and the grey-out.
#include <set>

#include "EffectsFixture.h"
#include "engine/Image.h"
#include "engine/Particles.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"

namespace gemglide::testing {
namespace {

using ClearEffectsTest = EffectsTest;

// The tests place blocks on a board of 120-unit cells, eight to a row, trigger one effect on the
// controller, then step time and look for the effect's nodes by name. A cell index gives column
// and row, so 13 is column 5 of row 1. Checks just before and just after a moment pin down delays
// and lifetimes, while node and sprite addresses show what is pooled or shared. AliveParticles and
// AlphaOf return -1 when the node or component is missing, so an absent effect cannot pass for an
// empty or transparent one.
int AliveParticles(const Node& burst, const char* layer) {
  const Node* node = burst.Find(layer);
  const auto* particles = node ? node->GetComponent<ParticleBurst>() : nullptr;
  return particles ? particles->AliveCount() : -1;
}

// An alpha of 0 is a real starting value in these tests, so a missing node or image has to give
// something else.
float AlphaOf(const Node* node) {
  const auto* image = node ? node->GetComponent<Image>() : nullptr;
  return image ? image->color.a : -1.0f;
}

TEST_F(ClearEffectsTest, ATwoCellBlockBurstsOnEachCellAfterTheClearDelayAndTheBurstsAreReused) {
  // The two looks build the burst from different layers, xx for version 3 and eff1 for the empty
  // version, but share timing and placement.
  for (const std::string version : {"3", ""}) {
    SCOPED_TRACE("version '" + version + "'");
    Restart(version);
    BlockItem& item = AddBlock(2, static_cast<int>(BlockColor::Red), 13);
    controller->ShowClearBlockEff(&item, false);
    // The burst appears after the block has left the tree, so its place cannot depend on the block
    // still being there.
    item.GetNode().Detach();  // the turn removes the item at once
    Seconds(0.1f);
    EXPECT_TRUE(Shown("ClearBlockEff").empty());
    Seconds(0.05f);
    const std::vector<Node*> bursts = Shown("ClearBlockEff");
    ASSERT_EQ(bursts.size(), 2u);
    // The middle of the first cell: x is -480 + 600 + 60 = 180 and y is -600 + 120 + 60 = -420.
    // The second burst lies one cell to the right.
    EXPECT_EQ(bursts[0]->position, (Vec2{-480 + 5 * 120 + 60, -600 + 120 + 60}));
    EXPECT_EQ(bursts[1]->position.x - bursts[0]->position.x, 120.0f);
    const char* layer = version == "3" ? "xx" : "eff1";
    EXPECT_GT(AliveParticles(*bursts[0], layer), 0);
    Seconds(5.0f);
    EXPECT_TRUE(Shown("ClearBlockEff").empty());  // back in the pool after 5 s

    BlockItem& again = AddBlock(2, static_cast<int>(BlockColor::Blue), 20);
    controller->ShowClearBlockEff(&again, false);
    Seconds(0.2f);
    const std::vector<Node*> reused = Shown("ClearBlockEff");
    ASSERT_EQ(reused.size(), 2u);
    // The stock of 24 is handed out oldest first, so these are fresh copies
    // of the stock, never new objects beyond it.
    for (Node* burst : reused) EXPECT_TRUE(burst != bursts[0] && burst != bursts[1]);
  }
}

TEST_F(ClearEffectsTest, TheClearBurstStockIsReusedRatherThanGrown) {
  MakeController();
  std::set<Node*> seen;
  // Four rounds of eight single cells, 32 bursts in all, are served by the
  // prepared stock of 24.
  for (int round = 0; round < 4; ++round) {
    // Cells 0 to 7 fill the bottom row, and the colours run 1 to 5 and then 1 to 3.
    for (int lie = 0; lie < 8; ++lie) controller->ShowClearBlockEff(&AddBlock(1, 1 + lie % 5, lie), false);
    Seconds(0.2f);
    for (Node* burst : Shown("ClearBlockEff")) seen.insert(burst);
    // The wait lets the round's bursts return to the pool before the next round asks for eight
    // more.
    Seconds(5.0f);
  }
  // Three rounds use up the 24 prepared nodes, so the fourth must bring back nodes already in the
  // set. A pool that grew would give more than 24.
  EXPECT_EQ(seen.size(), 24u);
}

TEST_F(ClearEffectsTest, ClearingAStoneCountsItAndNoItemShowsNothing) {
  MakeController();
  controller->ShowClearBlockEff(nullptr, true);
  controller->ShowClearBlockEff(&AddBlock(2, 1, 3, static_cast<int>(BlockSpecial::Stone)), true);
  controller->ShowClearBlockEff(&AddBlock(2, 1, 9, static_cast<int>(BlockSpecial::Gold)), true);
  // The stone block covers two cells but counts once; the gold block and the null item add
  // nothing.
  EXPECT_EQ(Constant::GameStatusData->StoneCountClear, 1);
  Seconds(0.2f);
  // Two bursts for the stone block, two for the gold one and none for the null item.
  EXPECT_EQ(Shown("ClearBlockEff").size(), 4u);
}

TEST_F(ClearEffectsTest, FrozenBurstsShowOnlyInTheRicherLooksAndSceneThreeSettlesTheBlockFirst) {
  for (const std::string version : {"", "1"}) {
    Restart(version);
    controller->ShowClearIceEff(&AddBlock(3, 2, 12));
    Seconds(0.5f);
    EXPECT_TRUE(Shown("ClearBlockEff").empty()) << "version '" << version << "'";
  }
  Restart("3");
  BlockItem& item = AddBlock(3, 2, 12);  // lie 4, hang 1
  Node& node = item.GetNode();
  // Puts the block off its cell, enlarged and with a tween running, as if it were caught in
  // mid-fall.
  node.position = {node.position.x + 7, node.position.y + 30};
  node.scale = {1.2f, 1.2f};
  Tweens::MoveY(node, 500, 1.0f);
  controller->ShowClearIceEff(&item);
  // Cell 12 puts the block at x = -480 + 480 = 0 and y = -600 + 120 = -480. A block's position is
  // the corner of its first cell, so the half cell of 60 used for bursts is not added.
  EXPECT_EQ(node.position, (Vec2{-480 + 4 * 120, -600 + 120}));
  EXPECT_EQ(node.scale, (Vec2{1, 1}));
  Seconds(0.2f);
  EXPECT_EQ(node.position, (Vec2{-480 + 4 * 120, -600 + 120}));  // the fall tween was stopped
  // One burst for each of the block's three cells.
  ASSERT_EQ(Shown("ClearBlockEff").size(), 3u);
  Seconds(1.0f);
  EXPECT_TRUE(Shown("ClearBlockEff").empty());  // back after 1 s
}

TEST_F(ClearEffectsTest, TheRowLightCallsBackOnceAt1Point2SecondsAndIsGoneBy1Point5) {
  struct Case {
    int hang;
    float y, height;
  };
  // Band: (120 * (4 + 2 * 3) + 2 * -600) / 2 = 0, four rows high.
  for (const Case& c : std::vector<Case>{{100, 0, 480 + 80}, {2, 2 * 120 + 60 - 600, 120 + 80}}) {
    SCOPED_TRACE(c.hang);
    Restart("3");
    int calls = 0;
    controller->ShowSecondChanceClearHangEff([&calls] { ++calls; }, c.hang);
    ASSERT_EQ(Shown("SecondChanceClearHangEff").size(), 1u);
    Node* light = Shown("SecondChanceClearHangEff")[0];
    EXPECT_EQ(light->position, (Vec2{0, c.y}));
    EXPECT_EQ(light->size, (Vec2{8 * 120 + 80, c.height}));
    EXPECT_EQ(AlphaOf(light), 0.0f);
    Seconds(0.5f);
    EXPECT_NEAR(AlphaOf(light), 1.0f, 1e-4);
    // The clock now stands at 1.15 s, just before the callback; the next steps reach 1.25 s, 1.55
    // s and 2.55 s. The last one shows that the callback does not repeat.
    Seconds(0.65f);
    EXPECT_EQ(calls, 0);
    Seconds(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_GT(AlphaOf(light), 0.5f);  // called back before the light has faded
    Seconds(0.3f);
    EXPECT_TRUE(Shown("SecondChanceClearHangEff").empty());
    Seconds(1.0f);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(ClearEffectsTest, TheLevelFlashPlaysOnceAtATimeAfterItsDelay) {
  MakeController();
  controller->ShowClearToLevelEff(3);
  Seconds(0.55f);
  EXPECT_TRUE(Shown("clearToLevelEffEnd").empty());
  Seconds(0.1f);
  ASSERT_EQ(Shown("clearToLevelEffEnd").size(), 1u);
  auto* anim = Shown("clearToLevelEffEnd")[0]->GetComponent<SkeletonAnimation>();
  EXPECT_EQ(anim->CurrentAnimation(), "3");
  // Raised at 0.65 s, this call has its own delay to wait out and comes due while the first flash
  // still plays. It is dropped rather than queued, so nothing shows at 1.65 s or 2.65 s.
  controller->ShowClearToLevelEff(4);  // lands while the flash is visible: skipped
  Seconds(1.0f);
  EXPECT_TRUE(Shown("clearToLevelEffEnd").empty());
  Seconds(1.0f);
  EXPECT_TRUE(Shown("clearToLevelEffEnd").empty());
}

TEST_F(ClearEffectsTest, TheWindSweepsWithItsSoundAndLeavesAfterThreeSeconds) {
  std::vector<std::string> sounds;
  EffectController::SetSoundSink([&sounds](const std::string& s) { sounds.push_back(s); });
  MakeController();
  controller->ShowWindEff();
  EXPECT_TRUE(sounds.empty());  // the sweep loads on first use
  Seconds(0.2f);
  ASSERT_EQ(Shown("WindEff").size(), 1u);
  EXPECT_EQ(sounds, std::vector<std::string>{"wind"});
  EXPECT_GT(AliveParticles(*Shown("WindEff")[0], "w0"), 0);
  Seconds(2.9f);
  EXPECT_TRUE(Shown("WindEff").empty());
}

TEST_F(ClearEffectsTest, TheHighlightLiesWhiteOverTheBlockAndFadesInHoldsAndOut) {
  MakeController();
  BlockItem& item = AddBlock(3, 5, 40);
  Frames(1);  // the block's picture arrives
  ASSERT_NE(item.GetSprite(), nullptr);
  // The arguments are the hold time, the peak alpha and the time of each fade. Alpha reaches 0.5
  // at 0.2 s, stays there until 0.5 s, and the highlight is gone at 0.7 s.
  controller->ShowClearSpecialEdgeEff(&item, 0.3f, 0.5f, 0.2f);
  controller->ShowClearSpecialEdgeEff(nullptr, 0.3f, 0.5f, 0.2f);
  Node* highlight = item.GetNode().Find("ClearSpecialEdgeEff");
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(highlight->size, item.GetNode().size);
  EXPECT_EQ(highlight->position, item.ImageNode()->position);
  const auto* image = highlight->GetComponent<Image>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_NE(image->sprite, item.GetSprite());
  const int cx = image->sprite->Width() / 2, cy = image->sprite->Height() / 2;
  // Setting the low byte on both sides leaves it out of the comparison, so just the upper three
  // bytes have to be full.
  EXPECT_EQ(image->sprite->PixelAt(cx, cy) | 0xffu, 0xffffffffu);  // white where the block is
  Seconds(0.2f);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
  Seconds(0.3f);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
  Seconds(0.25f);
  EXPECT_EQ(item.GetNode().Find("ClearSpecialEdgeEff"), nullptr);  // 0.2 + 0.3 + 0.2 s
}

// The highlight shows only the block's outline: blocks of one width share
// one picture (and its room in the atlas), whatever their colour or marker.
TEST_F(ClearEffectsTest, BlocksOfOneWidthShareOneHighlightPicture) {
  MakeController();
  BlockItem& red = AddBlock(2, static_cast<int>(BlockColor::Red), 0);
  BlockItem& blue = AddBlock(2, static_cast<int>(BlockColor::Blue), 8);
  BlockItem& gold = AddBlock(2, static_cast<int>(BlockColor::Blue), 16, static_cast<int>(BlockSpecial::Gold));
  BlockItem& wide = AddBlock(3, static_cast<int>(BlockColor::Red), 24);
  // The pictures arrive during this frame, and the highlights are made from them afterwards.
  Frames(1);
  const auto highlightOf = [&](BlockItem& item) -> const Sprite* {
    controller->ShowClearSpecialEdgeEff(&item, 0.3f, 0.5f, 0.2f);
    const Node* highlight = item.GetNode().Find("ClearSpecialEdgeEff");
    return highlight ? highlight->GetComponent<Image>()->sprite.get() : nullptr;
  };
  const Sprite* redWhite = highlightOf(red);
  ASSERT_NE(redWhite, nullptr);
  // The blocks' own pictures differ, so an equal highlight must come from sharing and not from a
  // common source picture.
  ASSERT_NE(red.GetSprite(), blue.GetSprite());
  EXPECT_EQ(highlightOf(blue), redWhite);
  EXPECT_EQ(highlightOf(gold), redWhite);
  const Sprite* wideWhite = highlightOf(wide);
  ASSERT_NE(wideWhite, nullptr);
  EXPECT_NE(wideWhite, redWhite);
  EXPECT_GT(wideWhite->Width(), redWhite->Width());
}

TEST_F(ClearEffectsTest, TheGreyOutFadesInOnceAndItsRemovalReturnsTheOverlay) {
  MakeController();
  BlockItem& item = AddBlock(2, 3, 5);
  controller->ShowBlockItemGrayEff(&item);
  // The second call finds the overlay in place and adds no other, which the count by name below
  // confirms.
  controller->ShowBlockItemGrayEff(&item);
  int overlays = 0;
  for (const auto& child : item.GetNode().Children()) overlays += child->Name() == "BlockItemGrayEff";
  EXPECT_EQ(overlays, 1);
  Node* overlay = item.GetNode().Find("BlockItemGrayEff");
  EXPECT_EQ(AlphaOf(overlay), 0.0f);
  EXPECT_NE(overlay->GetComponent<Image>()->sprite, nullptr);  // the stone picture for length 2
  Seconds(0.3f);
  EXPECT_NEAR(AlphaOf(overlay), 1.0f, 1e-4);

  controller->RemoveBlockItemGrayEff(&item);
  EXPECT_EQ(item.GetNode().Find("BlockItemGrayEff"), nullptr);
  controller->RemoveBlockItemGrayEff(&item);  // nothing left to remove
  BlockItem& other = AddBlock(1, 2, 30);
  controller->ShowBlockItemGrayEff(&other);
  Node* reused = other.GetNode().Find("BlockItemGrayEff");
  ASSERT_NE(reused, nullptr);
  // The first overlay ended at alpha 1. One taken from the pool has to start at 0 again, or it
  // would appear at once instead of fading in.
  EXPECT_EQ(AlphaOf(reused), 0.0f);
}

}  // namespace
}  // namespace gemglide::testing

// Special-block effects: the markers and their looks, the gold count-down,
// freezing and turning to stone, the rainbow, bronze and gold clears, the
// jitter of struck blocks and the ready row's ice.
#include <map>

#include "EffectsFixture.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Skeleton.h"
#include "presentation/effects/SpecialEffGoldCountDown.h"

namespace gemglide::testing {
namespace {

// Stands in for the screen: blocks made through Block() go into a map that the controller's lookup
// reads, and vibrations are collected in a list instead of being played. Tests switch looks by
// calling Controller() with another scene version.
class SpecialEffectsTest : public EffectsTest {
 protected:
  // The controller finds the screen's items through the screen; here they
  // are the test's own.
  EffectController& Controller(const std::string& version) {
    Restart(version);
    // Only a block's first cell is a key. A 3-long block stored at 16 is found by 16; asking for
    // 17 gives null, as an empty cell does.
    controller->itemSource = [this](int pos) {
      const auto it = items.find(pos);
      return it == items.end() ? nullptr : it->second;
    };
    controller->onVibrate = [this](int pattern) { vibrations.push_back(pattern); };
    return *controller;
  }
  BlockItem& Block(int length, int color, int pos, int special = 0) {
    BlockItem& item = AddBlock(length, color, pos, special);
    // A second block made on the same cell replaces the entry, so the lookup answers with the
    // newest one.
    items[pos] = &item;
    return item;
  }
  // The skeletons on the effect layer playing `animation`.
  int Playing(const std::string& animation) const {
    int count = 0;
    Layer().Visit([&](Node& n) {
      auto* anim = n.GetComponent<SkeletonAnimation>();
      // A skeleton that is switched off, itself or through a parent, does not count even if it
      // still holds the animation's name.
      if (anim && n.ActiveInHierarchy() && anim->CurrentAnimation() == animation) ++count;
      return true;
    });
    return count;
  }
  static Node* Marker(BlockItem& item, const std::string& name) { return item.GetNode().Find(name); }

  // Plain pointers for lookup; the map does not own the blocks.
  std::map<int, BlockItem*> items;
  std::vector<int> vibrations;
};

// Walks the scene versions and special numbers, adding the marker, checking its picture and size,
// and taking it off again.
TEST_F(SpecialEffectsTest, EachSpecialWearsOneMarkerOfItsKindUntilItIsRemoved) {
  struct Case {
    std::string version;
    int special;
    const char* marker;
  };
  for (const Case& c : {Case{"3", 1, "SpecialEff(Clone)"}, Case{"3", 2, "SpecialEffBronze(Clone)"},
                        Case{"3", 3, "SpecialEffGold(Clone)"}, Case{"3", 4, "SpecialEffStone(Clone)"},
                        Case{"", 2, "SpecialEffBronze(Clone)"}, Case{"", 3, "SpecialEffGold(Clone)"}}) {
    SCOPED_TRACE(c.version + " " + c.marker);
    Controller(c.version);
    BlockItem& item = Block(3, 2, 9, c.special);
    controller->AddSpecialEff(&item, c.special, true);
    // The repeated call is deliberate: it must find the marker already there, and the count below
    // stays at 1.
    controller->AddSpecialEff(&item, c.special, true);
    Seconds(0.5f);  // the group's pictures arrive
    int markers = 0;
    // The comparison adds 1 or 0, so this counts the direct children with the marker's name.
    for (const auto& child : item.GetNode().Children()) markers += child->Name() == c.marker;
    EXPECT_EQ(markers, 1);
    Node* marker = Marker(item, c.marker);
    ASSERT_NE(marker, nullptr);
    auto* image = marker->GetComponent<Image>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->Width(), 3 * ProceduralArt::CellPixels);  // the picture of its length
    EXPECT_EQ(marker->size, item.GetNode().size);
    EXPECT_TRUE(controller->HasSpecialEff(&item));
    controller->RemoveSpecialEff(&item);
    // No frame passes between the removal and this look, so the marker has to leave the block
    // within the call itself.
    EXPECT_EQ(Marker(item, c.marker), nullptr);
    EXPECT_FALSE(controller->HasSpecialEff(&item));
  }
}

// Follows one gold marker from a still-hidden shine to the end of its count-down.
TEST_F(SpecialEffectsTest, TheRichGoldMarkerShinesOnceTheRowHasRisenAndCountsDownFromFifteen) {
  Controller("3");
  Constant::SpecialGoldCountDownSwitch = true;
  int ended = 0;
  controller->onGoldCountDownEnd = [&ended] { ++ended; };
  BlockItem& item = Block(2, 5, 4, 3);
  // The last argument is false here, unlike in the tests that want the marker complete at once:
  // the shine then stays hidden until Constant::UpAnimTime has passed.
  controller->AddSpecialEff(&item, 3, false);
  Frames(3);
  Node* marker = Marker(item, "SpecialEffGold(Clone)");
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->Find("shine")->ActiveSelf());
  EXPECT_FALSE(marker->Find("glow")->ActiveSelf());
  // The body is fitted to the block's length: two cells are 240 units, less 25 is 215, and 215 /
  // 455 gives a scale of about 0.47.
  EXPECT_FLOAT_EQ(marker->Find("body")->scale.x, (2 * 120 - 25.0f) / 455.0f);
  Seconds(Constant::UpAnimTime);
  EXPECT_TRUE(marker->Find("shine")->ActiveSelf());
  EXPECT_TRUE(marker->Find("frame")->ActiveSelf());
  EXPECT_FALSE(marker->Find("glow")->ActiveSelf());  // until a gold clear
  EXPECT_EQ(marker->GetComponent<SkeletonAnimation>()->CurrentAnimation(), "SpecialEffGold");
  ASSERT_TRUE(controller->IsSpecialEffGoldCountDowning(&item));
  auto* countDown = marker->Find("SpecialEffGoldCountDown(Clone)")->GetComponent<SpecialEffGoldCountDown>();
  // The first number is stored before the loop, which appends only changes; without it the 15
  // would be missing from the list.
  std::vector<int> shown{countDown->ShownNumber()};
  // The limit of 1020 frames, 17 s at 60 frames a second, ends the loop if the count-down never
  // does; the check after the loop then fails.
  for (int frame = 0; frame < 60 * 17 && controller->IsSpecialEffGoldCountDowning(&item); ++frame) {
    Frames(1);
    // Asked again after the frame because that very frame can end the count-down; the number is
    // read only while it is still running.
    if (controller->IsSpecialEffGoldCountDowning(&item) && countDown->ShownNumber() != shown.back()) {
      shown.push_back(countDown->ShownNumber());
    }
  }
  std::vector<int> expected;
  // Sixteen entries, 15 down to 0. A skipped, repeated or out-of-order number makes the lists
  // differ.
  for (int n = 15; n >= 0; --n) expected.push_back(n);
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(controller->IsSpecialEffGoldCountDowning(&item));
  // Counted rather than flagged, so an end reported twice fails as well.
  EXPECT_EQ(ended, 1);
}

TEST_F(SpecialEffectsTest, TheOlderLooksShowGoldLooksAndTheRichestNone) {
  for (const std::string version : {"2", "3"}) {
    Controller(version);
    BlockItem& gold = Block(4, 1, 0, 3);
    controller->AddSpecialEff(&gold, 3, true);
    Seconds(0.3f);
    controller->ShowSpecialGoldOtherEff(&gold, "tishi");
    Node* look = Marker(gold, "SpecialEffGold(Clone)")->Find("goldLook");
    if (version == "3") {
      EXPECT_EQ(look, nullptr);
    } else {
      ASSERT_NE(look, nullptr);
      // The animation's name ends in the block's length: the block is 4 long, while its colour is
      // 1 and its special is 3.
      EXPECT_EQ(look->GetComponent<SkeletonAnimation>()->CurrentAnimation(), "tishi_4");
    }
  }
}

// Covers two ways a block changes: a frost overlay that fades in and can be taken off, and a stone
// effect that hands over to the lasting stone marker.
TEST_F(SpecialEffectsTest, FreezingFadesTheFrostInAndTurningToStoneLeavesTheStoneMarker) {
  Controller("3");
  BlockItem& item = Block(3, 4, 17);
  controller->AddIceEff(&item, true);
  // Freezing a frozen block must not stack a second overlay; the children are counted below.
  controller->AddIceEff(&item, true);
  Frames(3);
  Node* frost = Marker(item, "IceEff(Clone)");
  ASSERT_NE(frost, nullptr);
  int overlays = 0;
  for (const auto& child : item.GetNode().Children()) overlays += child->Name() == "IceEff(Clone)";
  EXPECT_EQ(overlays, 1);
  // The richest look's frost is opaque after a third of the freezing time.
  Seconds(Constant::IceTime / 3 + 1.0f / 60);
  EXPECT_FLOAT_EQ(frost->GetComponent<CanvasGroup>()->alpha, 1.0f);
  controller->RemoveIceEff(&item);
  EXPECT_EQ(Marker(item, "IceEff(Clone)"), nullptr);

  BlockItem& stone = Block(2, 2, 33);
  controller->AddSpecialEffStone(&stone);
  EXPECT_NE(Marker(stone, "ToStoneEff(Clone)"), nullptr);
  // The three waits bracket the hand-over: no stone marker at 0.75 s, one at 0.85 s, and the
  // transition effect gone by 3.05 s.
  Seconds(0.75f);
  EXPECT_EQ(Marker(stone, "SpecialEffStone(Clone)"), nullptr);
  Seconds(0.1f);
  EXPECT_NE(Marker(stone, "SpecialEffStone(Clone)"), nullptr);
  Seconds(2.2f);
  EXPECT_EQ(Marker(stone, "ToStoneEff(Clone)"), nullptr);
}

TEST_F(SpecialEffectsTest, ABronzeCutOfAThreeLongBlockTwoPlusOnePlaysTheSplitItEndsIn) {
  // Scene version "2": the cutter flies, then the hit of a 2 + 1 cut.
  Controller("2");
  Block(2, 1, 8, 2);
  BlockItem& cut = Block(3, 4, 16);
  // The pair holds the first cells of the two pieces. The 3-long block covers 16 to 18, so {16,
  // 18} leaves a piece of two cells and a piece of one.
  controller->ShowClearSpecialEffBronze(8, {{16, 18}});
  EXPECT_EQ(Playing("dabao"), 1);
  Seconds(0.62f);
  EXPECT_EQ(Playing("beiji_3_you"), 1);

  // Scene version "3": a line, the highlight and two vibrations, the split
  // animation named by length, colour and side.
  Controller("3");
  Block(2, 1, 8, 2);
  BlockItem& cut3 = Block(3, 4, 16);
  // The board data is put into its state after the cut, two cells at 16 and one at 18 in the
  // block's colour 4, and the map is rebuilt from it before the clear starts.
  Blocks::SetBlockDataByIndex(16, MakeRecord(2, 4, 16));
  Blocks::SetBlockDataByIndex(18, MakeRecord(1, 4, 18));
  Blocks::UpdateMap();
  // The bronze pictures are requested and given two frames before the clear, so the timings below
  // measure the effect and not the loading.
  controller->LoadResAsync_effBronze(nullptr);
  Frames(2);
  controller->ShowClearSpecialEffBronze(8, {{16, 18}});
  Seconds(0.22f);
  // The list is not emptied between the two halves, so a lone 3 also shows that the version "2"
  // clear recorded no vibration.
  EXPECT_EQ(vibrations, std::vector<int>{3});
  EXPECT_EQ(Constant::GameStatusData->SpecialBlueSelectShake, 1);
  Seconds(0.3f);
  // By 0.52 s the whole block is hidden, so it does not show beneath its own split animation.
  EXPECT_FALSE(cut3.GetNode().ActiveSelf());
  // The 3 in the name is the length before the cut and the 4 is the colour.
  EXPECT_EQ(Playing("qiege3_4Z"), 1);
  EXPECT_EQ(vibrations, (std::vector<int>{3, 4}));
  EXPECT_EQ(Constant::GameStatusData->SpecialBlueSplitShake, 1);
  (void)cut;
}

// Checks the rhythm of the strikes at chosen moments, then what stays on the struck blocks and
// what the clean-up removes.
TEST_F(SpecialEffectsTest, AGoldColourClearStrikesEachBlockInTurnAndLeavesNothingAfterTheCleanUp) {
  // Scene version "2": five struck blocks, lines at 0.1 s intervals from 0.1 s,
  // the central skeleton gone after 1.55 s with the default waits.
  Controller("2");
  Constant::SpecialGoldClearTime = 0.3f;
  Block(1, 5, 36, 3);
  // Four blocks in the bottom row and one in row 9 (73 = 9 * 8 + 1), so near and far targets are
  // both struck.
  for (int pos : {0, 2, 4, 6, 73}) Block(1, 2, pos);
  controller->ShowClearSpecialEffGold(36, {0, 2, 4, 6, 73});
  EXPECT_EQ(Playing("y_fadian_1"), 1);
  Seconds(0.05f);
  EXPECT_EQ(Playing("xian"), 0);
  Seconds(0.1f);
  EXPECT_EQ(Playing("xian"), 1);
  Seconds(0.4f);
  // At 0.55 s the fifth line, due at 0.5 s, has started and the first is still playing.
  EXPECT_EQ(Playing("xian"), 5);
  Seconds(0.95f);  // 1.5 s
  EXPECT_GE(Playing("y_fadian_1"), 1);
  Seconds(0.1f);  // 1.6 s
  EXPECT_EQ(Playing("shanbao"), 5);

  // Scene version "3": each struck block gets its shock and jitters; the
  // clean-up takes the shocks and lines away.
  Controller("3");
  BlockItem& gold = Block(2, 5, 36, 3);
  // The glow checked further down is a child of this marker, so the marker has to be on the block
  // before the clear begins.
  controller->AddSpecialEff(&gold, 3, true);
  std::vector<BlockItem*> struck;
  for (int pos : {0, 3, 70}) struck.push_back(&Block(2, 2, pos));
  Seconds(0.3f);
  controller->ShowClearSpecialEffGold(36, {0, 3, 70});
  EXPECT_TRUE(Marker(gold, "SpecialEffGold(Clone)")->Find("glow")->ActiveSelf());
  // The sum is 0.2 + 0.33 + 0.2 = 0.73 s; 0.8 s leaves a few frames to spare.
  Seconds(0.8f);  // the last strike (0.2 s) + 1/3 s + its 0.2 s growth
  for (BlockItem* item : struck) {
    EXPECT_NE(item->GetNode().Find("ClearSpecialEffGold"), nullptr);
    EXPECT_FLOAT_EQ(item->GetNode().scale.x, 1.05f);
  }
  // The jitter never strays more than 10 units from the block's place.
  const Vec2 home = struck[0]->GetNode().position;
  bool moved = false;
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    const Vec2 at = struck[0]->GetNode().position;
    EXPECT_LE(std::fabs(at.x - home.x), 10.0f);
    EXPECT_LE(std::fabs(at.y - home.y), 10.0f);
    // The limits above would also hold for a block that stands still, so at least one frame must
    // find it away from its place.
    moved |= at != home;
  }
  EXPECT_TRUE(moved);
  controller->RemoveClearSpecialEffGoldFaDianEff();
  Frames(1);
  for (BlockItem* item : struck) EXPECT_EQ(item->GetNode().Find("ClearSpecialEffGold"), nullptr);
  EXPECT_TRUE(Shown("ClearSpecialEffGoldLine").empty());
}

// Runs the same blast with the hold on and off. The travelling ice effect appears both times; only
// the freeze of the row depends on the hold.
TEST_F(SpecialEffectsTest, TheGoldBlastFreezesTheReadyRowOnlyWhileNewRowsAreHeldBack) {
  for (const bool held : {true, false}) {
    Controller("3");
    Node& ready = screen->AddChild("readyGroup");
    // Half a cell below the board's lower edge at -600, the middle of the row waiting there. The
    // ice effect must end up on this spot.
    ready.position = {0, -660};
    Frames(1);  // the controller finds its layout
    controller->isSpecialGoldEffNoNewBlocks = [held] { return held; };
    BlockItem& gold = Block(1, 5, 45, 3);
    controller->ShowClearSpecialEffGoldOnly(&gold);
    Seconds(0.8f + 0.6f + 1.0f / 60);
    const std::vector<Node*> follower = Shown("readyBgIceGenSuiEff");
    ASSERT_EQ(follower.size(), 1u);
    EXPECT_NEAR(follower[0]->position.x, 0.0f, 0.5f);
    EXPECT_NEAR(follower[0]->position.y, -660.0f, 0.5f);
    // One check for both directions: the freeze must be present when rows are held back and absent
    // when they are not.
    EXPECT_EQ(ready.Find("readyIceStartEff") != nullptr, held);
    Seconds(1.0f);
    EXPECT_TRUE(Shown("readyBgIceGenSuiEff").empty());
  }
}

// Follows two separate covers of the ready row, the plain ice and the gold effect's freeze,
// together with the sounds they play.
TEST_F(SpecialEffectsTest, TheReadyRowsIceComesAndGoesAndItsNumbersCountDown) {
  std::vector<std::string> sounds;
  Controller("3");
  EffectController::SetSoundSink([&sounds](const std::string& s) { sounds.push_back(s); });
  Node& ready = screen->AddChild("readyGroup");
  Frames(1);
  // Releasing a row that is not covered does nothing and plays nothing.
  controller->RemoveReadyBgIceEff(&ready, true);
  EXPECT_TRUE(sounds.empty());
  controller->AddReadyBgIceEff(&ready, true);
  EXPECT_EQ(sounds, std::vector<std::string>{"frozen"});
  Node* cover = ready.Find("readyBgIceEff");
  ASSERT_NE(cover, nullptr);
  Seconds(Constant::IceTime + 0.05f);
  EXPECT_FLOAT_EQ(cover->GetComponent<CanvasGroup>()->alpha, 1.0f);
  int flashes = 0;
  for (const auto& child : ready.Children()) flashes += child->Name() == "ToIceEff" && child->ActiveSelf();
  EXPECT_EQ(flashes, 4);  // at the columns 1, 3, 5 and 7
  controller->RemoveReadyBgIceEff(&ready, true);
  Seconds(Constant::BlockRemoveTime + 0.05f);
  // The cover is switched off, not destroyed, which is why the pointer can still be asked.
  EXPECT_FALSE(cover->ActiveSelf());

  // The gold effect's freeze, a number a second, and the thaw.
  controller->AddReadyIceEff();
  ASSERT_NE(ready.Find("readyIceStartEff"), nullptr);
  controller->ShowReadyCountDownEff(10);
  Node* number = ready.Find("ReadyCountDownEff");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Find("num")->GetComponent<Label>()->Text(), "10");
  EXPECT_FLOAT_EQ(number->scale.x, 2.0f);
  Seconds(0.5f);
  // The number starts at double size and has shrunk to normal within half a second.
  EXPECT_NEAR(number->scale.x, 1.0f, 0.01f);
  Seconds(0.75f);
  EXPECT_EQ(number->Parent(), nullptr);  // back in its pool after 1.2 s
  controller->RemoveReadyIceEff();
  EXPECT_EQ(ready.Find("readyIceStartEff"), nullptr);
  // Only the last sound is compared, so the sounds of the steps in between do not matter here.
  EXPECT_EQ(sounds.back(), "clear_1");
}

}  // namespace
}  // namespace gemglide::testing

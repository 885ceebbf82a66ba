// The drag preview against the real move: for a table of drags on picture
// boards, what the preview shows while the block is held — where it lands,
// which rows glow — and the board it worked out must be what the release
// then does to the game's board.
#include "gameplay/PlayScreenFixture.h"
#include "presentation/preview/DragPreview.h"
#include "presentation/preview/PreviewSetting.h"

namespace gemglide {
namespace {

class DragPreviewTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    preview = &DragPreview::AddTo(*screenNode);
    screen->dragPreview = preview;
    Tables(1, 0);
    QueueQuietRows(2);
  }
  // Picks up the block at pos and drags it `columns` (fractions allowed).
  BlockItem& Hold(int pos, float columns) {
    BlockItem* item = screen->GetBlockItemByPosIndex(pos);
    EXPECT_NE(item, nullptr);
    item->OnPointerDown();
    item->OnBeginDrag({0.0f, 0.0f});
    item->OnDrag({columns * static_cast<float>(Constant::BlockWidth), 0.0f});
    return *item;
  }
  static void Release(BlockItem& item) {
    item.OnEndDrag();
    item.OnPointerUp();
  }
  DragPreview* preview = nullptr;
};

TEST_F(DragPreviewTest, ThePreviewIsTheBoardThatTheReleaseMakes) {
  struct Case {
    const char* what;
    std::vector<std::string> board;  // top row first
    int pos;
    int columns;
    int landsAt;  // head cell after the falls
    std::vector<int> rows;
    int frozen = -1;  // a frozen block's head, if any
  };
  const Case cases[] = {
      {"rests on the row below", {"aa......", "bbbcc..."}, 8, 2, 10, {}},
      {"falls two rows", {"aa......", "b.......", "c......."}, 16, 2, 2, {}},
      {"drops into the gap and completes the row", {"..aa....", "bbbb..cc"}, 10, 2, 4, {0}},
      {"the block above the slid one falls and completes a row", {".e......", "aa......", "b.ccdddd"}, 8, 2, 10, {0}},
      {"a frozen block's row clears and the block stays", {"..aa....", "bbbb..cc"}, 10, 2, 4, {0}, 0},
      {"the left end of its range", {"....aa..", "bbbbccc."}, 12, -4, 8, {}},
      {"falls into a gap high up, the rows below stay", {"a.......", "ddd.eeee", "fff.gggg", "hhhhiii."}, 24, 3, 11, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board(c.board);
    if (c.frozen >= 0) {
      (*Blocks::GetBlockDataByIndex(c.frozen))[BlockKey::Ice] = 2;
      screen->RemoveAllBlockItems();
      screen->CreateBlocks(Blocks::GetBlocksData(), false);
    }
    BlockItem& item = Hold(c.pos, static_cast<float>(c.columns));
    ASSERT_TRUE(preview->Shown().has_value());
    const SlidePreview shown = *preview->Shown();
    EXPECT_EQ(shown.landingHead, c.landsAt);
    EXPECT_EQ(shown.clearRows, c.rows);
    // The outline over the landing cells, a glow over each clearing row.
    ASSERT_TRUE(preview->Landing()->ActiveSelf());
    const Vec3 cell = Blocks::GetLocalPosByPosIndex(c.landsAt);
    EXPECT_NEAR(preview->Landing()->position.x - cell.x, 3.0f, 0.01f);
    EXPECT_NEAR(preview->Landing()->position.y - cell.y, 3.0f, 0.01f);
    EXPECT_NEAR(preview->Landing()->size.x,
                static_cast<float>(item.GetLength() * Constant::BlockWidth) - 6.0f, 0.01f);
    const std::vector<Node*> glows = preview->RowGlows();
    ASSERT_EQ(glows.size(), c.rows.size());
    for (std::size_t i = 0; i < glows.size(); ++i) {
      const float rowMiddle = Blocks::GetLocalPosByPosIndex(c.rows[i] * 8).y + Constant::BlockHeight / 2.0f;
      EXPECT_NEAR(glows[i]->position.y + glows[i]->size.y / 2.0f, rowMiddle, 0.01f);
    }
    // The release runs the turn's first pass on the game's board; when that
    // pass finds nothing to drop or clear, the next row rises in the same
    // step.
    gemglide::Board expected = shown.after;
    gemglide::Board movedOnly = Blocks::Current();
    movedOnly.MoveBlock({c.columns, 0, c.pos});
    if (movedOnly.GetBlocksData() == shown.after.GetBlocksData()) {
      expected.UpBlocks();
      expected.AddBlocks(ReadyQueue::ReadyBlocksData().front());
    }
    Release(item);
    EXPECT_EQ(Blocks::GetBlocksData(), expected.GetBlocksData());
    EXPECT_EQ(Blocks::GetBlocksMap(), expected.GetBlocksMap());
    EXPECT_FALSE(preview->Shown().has_value());
    EXPECT_FALSE(preview->Landing()->ActiveSelf());
    EXPECT_GE(FramesUntilInput(), 0);
    screen->RemoveAllBlockItems();
    ReadyQueue::ReadyBlocksData().clear();
    QueueQuietRows(2);
    Constant::GameStatusData = std::make_shared<GameStatus>();
  }
}

TEST_F(DragPreviewTest, ItFollowsTheColumnTheReleaseWouldChoose) {
  Board({"...aa...", "bbbccc.."});
  BlockItem* item = screen->GetBlockItemByPosIndex(11);
  item->OnPointerDown();
  item->OnBeginDrag({0.0f, 0.0f});
  EXPECT_FALSE(preview->Shown()) << "nothing while the block is on its column";
  struct Step {
    float columns;
    std::optional<int> landsAt;
  };
  // Half a column chooses the next column, as the release does.
  for (const Step& step : {Step{0.4f, std::nullopt}, Step{0.5f, 12}, Step{1.4f, 12}, Step{1.5f, 13}, Step{2.9f, 6},
                           Step{-0.6f, 10}, Step{0.2f, std::nullopt}}) {
    SCOPED_TRACE(step.columns);
    item->OnDrag({step.columns * static_cast<float>(Constant::BlockWidth), 0.0f});
    EXPECT_EQ(preview->Shown().has_value(), step.landsAt.has_value());
    if (step.landsAt) {
      EXPECT_EQ(preview->Shown()->landingHead, *step.landsAt);
    }
  }
  item->OnEndDrag();
  EXPECT_FALSE(preview->Shown());
}

TEST_F(DragPreviewTest, NeitherInTheGuidedGameNorWithTheSwitchOff) {
  struct Case {
    const char* what;
    bool inGuide;
    bool switchOn;
    bool shown;
  };
  for (const Case& c : {Case{"the guided game", true, true, false}, Case{"the switch off", false, false, false},
                        Case{"the switch on again", false, true, true}}) {
    SCOPED_TRACE(c.what);
    SetGuide(0, !c.inGuide);
    PreviewSetting::Set(c.switchOn);
    Board({"..aa....", "bbbb..cc"});
    BlockItem& item = Hold(10, 2.0f);
    EXPECT_EQ(preview->Shown().has_value(), c.shown);
    EXPECT_EQ(preview->Landing()->ActiveSelf(), c.shown);
    EXPECT_EQ(preview->RowGlows().size(), c.shown ? 1u : 0u);
    item.OnDrag({0.0f, 0.0f});  // back: no move
    Release(item);
    screen->RemoveAllBlockItems();
  }
  EXPECT_EQ(ManagerLocalData::GetStringData("DRAG_PREVIEW"), "on");
}

}  // namespace
}  // namespace gemglide

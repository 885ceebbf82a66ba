// Next-row generation: ordinary rows with drawn gaps, lengths and colours,
// bronze and gold blocks on their block-count schedule, rainbow blocks
// behind their switch, can-clear rows, the target row count and the help
// decision for weaker players.

#include "board/Blocks.h"
#include "board/GameCounters.h"
#include "data/Constant.h"
#include "data/Tools.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// Produces the rows that later enter at the bottom of the board, as lists of records positioned in
// row 0. GetNextBlocksData serves guide rows first and otherwise draws gaps, then lengths, then
// special marks; GetNextBlocksDataCanClear shapes a row around a block already on the board.
// Progress lives in the shared state and the current game's counters, so each generated row moves
// the schedules on and should be requested only when it will be used. The remaining functions
// answer from score tables how many rows to keep and whether to help the player.
constexpr int kRow = Constant::Lie;
constexpr int kColors = static_cast<int>(BlockColor::Yellow);
constexpr int kMaxLength = 4;
constexpr int kPercentDraw = 100;  // draws from 0 to 100 have 101 outcomes
constexpr int kStages = 5;
// Guided game: the board stays at two rows, five while step 2 is taught.
constexpr int kGuideRows = 2;
constexpr int kGuideWideStep = 2;
constexpr int kGuideWideRows = 5;

Record NewBlock(int length, int lie) {
  return MakeRecord(length, Tools::GetNumFromRange(1, kColors), lie);
}

// The row must hold at least one block, since the index is drawn from 0 to size - 1. A mark
// replaces whatever special value the block had.
void MarkSpecial(RowList& row, BlockSpecial special) {
  const int index = Tools::GetNumFromRange(0, static_cast<int>(row.size()) - 1);
  (*row[static_cast<std::size_t>(index)])[BlockKey::Special] = static_cast<int>(special);
}

// Fills cells [from, to) with blocks of drawn lengths, cut to fit.
void FillCells(RowList& row, int from, int to) {
  for (int lie = from; lie < to;) {
    const int length = std::min(Blocks::GetRandomLength(), to - lie);
    row.push_back(NewBlock(length, lie));
    lie += length;
  }
}

// Turns the help-size weights into cumulative percentages, in place.
void ConvertHelpSizes(SPC& table) {
  // Totals are taken in a separate pass because the second loop overwrites the weights it reads.
  // Weights 1, 1 and 2 become 25, 50 and 100.
  float totalDie = 0.0f, totalNotDie = 0.0f;
  for (const SPCItem& row : table.data) {
    totalDie += static_cast<float>(row.rate_die);
    totalNotDie += static_cast<float>(row.rate_notDie);
  }
  int sumDie = 0, sumNotDie = 0;
  for (SPCItem& row : table.data) {
    sumDie += row.rate_die;
    sumNotDie += row.rate_notDie;
    row.rate_die = Tools::ChinaRound(static_cast<float>(sumDie) / totalDie * kPercentDraw);
    row.rate_notDie = Tools::ChinaRound(static_cast<float>(sumNotDie) / totalNotDie * kPercentDraw);
  }
}

// Member pointers to one numbered group of SPItem columns, which lets CheckSpecialProtect loop
// over the groups.
struct Stage {
  int SPItem::*min;
  int SPItem::*max;
  int SPItem::*die;
  int SPItem::*notDie;
};

constexpr std::array<Stage, kStages> kProtectStages = {{
    {&SPItem::curScore_min_1, &SPItem::curScore_max_1, &SPItem::rate_die_1, &SPItem::rate_notDie_1},
    {&SPItem::curScore_min_2, &SPItem::curScore_max_2, &SPItem::rate_die_2, &SPItem::rate_notDie_2},
    {&SPItem::curScore_min_3, &SPItem::curScore_max_3, &SPItem::rate_die_3, &SPItem::rate_notDie_3},
    {&SPItem::curScore_min_4, &SPItem::curScore_max_4, &SPItem::rate_die_4, &SPItem::rate_notDie_4},
    {&SPItem::curScore_min_5, &SPItem::curScore_max_5, &SPItem::rate_die_5, &SPItem::rate_notDie_5},
}};

}  // namespace

// The rates are read as ascending cumulative limits, so the first one that reaches the draw
// decides. Even with rate_1 at 0 a draw of 0 still gives length 1, which lets the redraw loop in
// GetNextBlocksData finish when a single cell is left. Without a table, or with a draw above
// rate_4, the length is uniform from 1 to 4.
int Blocks::GetRandomLength() {
  const auto& rates = State().curLengthRate;
  const int n = Tools::GetNumFromRange(0, kPercentDraw);
  if (rates) {
    if (n <= rates->rate_1) return 1;
    if (n <= rates->rate_2) return 2;
    if (n <= rates->rate_3) return 3;
    if (n <= rates->rate_4) return 4;
  }
  return Tools::GetNumFromRange(1, kMaxLength);
}

RowList Blocks::GetNextBlocksData() {
  BlocksState& s = State();
  // A guide row returns before any counter moves, so it advances neither the block total nor the
  // special and stone schedules. Once the script runs out, ordinary rows follow.
  if (Player::IsInGuide()) {
    GenerateGuideBlocks();
    const int index = Player::GetGuideNextHangIndex();
    if (index >= 0 && index < static_cast<int>(s.guideBlocks.size())) {
      Player::AddGuideStepNextHangIndex();
      return s.guideBlocks[static_cast<std::size_t>(index)];
    }
  }

  // Empty cells: the first table row whose range holds the draw.
  const int n = Tools::GetNumFromRange(0, kPercentDraw);
  int empty = 0;
  for (std::size_t i = 0; i < Constant::EmptyBlockRate.size(); ++i) {
    const std::vector<int>& range = Constant::EmptyBlockRate[i];
    if (range.size() >= 2 && range[0] <= n && n <= range[1]) {
      empty = static_cast<int>(i) + 1;
      break;
    }
  }

  // Gaps are entered as zero lengths so that one shuffle places gaps and blocks together. With two
  // gaps and drawn lengths 4 and 2, the list {0, 0, 4, 2} may become {4, 0, 2, 0}, which puts
  // blocks at columns 0 and 5.
  std::vector<int> lengths(static_cast<std::size_t>(empty), 0);
  int covered = 0;
  while (kRow - empty - covered > 0) {
    const int room = kRow - empty - covered;
    int length;
    do {
      // Lengths that do not fit are drawn again rather than cut, unlike in FillCells.
      length = GetRandomLength();
    } while (length > room);
    lengths.push_back(length);
    covered += length;
  }
  lengths = Tools::RandomSortList(lengths);

  RowList row;
  int lie = 0;
  for (int length : lengths) {
    if (length == 0) {
      ++lie;
      continue;
    }
    row.push_back(NewBlock(length, lie));
    lie += length;
  }

  GameStatus& counters = CurrentGameStatus();
  // Must come before the bronze and gold checks, which compare the total including this row with
  // their windows.
  counters.TotalBlockCount += static_cast<int>(row.size());

  bool rainbowPlaced = false;
  if (Constant::SpecialRainbowSwitch) {
    s.blockSpecialHangCount += 1;
    // From the minimum row count on, a rainbow is left to chance; the check below forces one at
    // the maximum. The reset to 0 keeps both from firing for the same row when the maximum is
    // positive.
    if (s.blockSpecialHangCount >= Constant::BlockSpecialHangCountMin &&
        Tools::GetNumFromRange(0, kPercentDraw) <= Constant::BlockSpecialRate) {
      MarkSpecial(row, BlockSpecial::Rainbow);
      s.blockSpecialHangCount = 0;
      rainbowPlaced = true;
    }
    if (s.blockSpecialHangCount >= Constant::BlockSpecialHangCountMax) {
      MarkSpecial(row, BlockSpecial::Rainbow);
      s.blockSpecialHangCount = 0;
      rainbowPlaced = true;
    }
  }

  if ((Constant::SpecialBronzeSwitch || Constant::SpecialGoldSwitch) && !s.parsedSpecialBlockRandomString) {
    // Range start, range end and interval; missing parts read 0.
    std::vector<int> bronze = Tools::SplitInts(Constant::SpecialBronzeRandom, ',');
    std::vector<int> gold = Tools::SplitInts(Constant::SpecialGoldRandom, ',');
    bronze.resize(3, 0);
    gold.resize(3, 0);
    s.specialBronzeRangeStart = bronze[0];
    s.specialBronzeRangeEnd = bronze[1];
    s.specialBronzeInterval = bronze[2];
    s.specialGoldRangeStart = gold[0];
    s.specialGoldRangeEnd = gold[1];
    s.specialGoldInterval = gold[2];
    s.parsedSpecialBlockRandomString = true;
  }

  bool bronzePlaced = false;
  // At most one kind is placed per row, in the order rainbow, bronze, gold. A skipped kind keeps
  // its last number, so its window stays open for the next row.
  if (!rainbowPlaced && Constant::SpecialBronzeSwitch) {
    const int c = ShouldSpecial(s.specialBronzeRangeStart, s.specialBronzeRangeEnd, s.specialBronzeInterval,
                                counters.TotalBlockCount, counters.LastBronze);
    if (c != 0) {
      counters.LastBronze = c;
      MarkSpecial(row, BlockSpecial::Bronze);
      bronzePlaced = true;
    }
  }

  if (!rainbowPlaced && !bronzePlaced && Constant::SpecialGoldSwitch && !BlocksHaveSpecialGold()) {
    const int c = ShouldSpecial(s.specialGoldRangeStart, s.specialGoldRangeEnd, s.specialGoldInterval,
                                counters.TotalBlockCount, counters.LastGold);
    if (c != 0) {
      counters.LastGold = c;
      MarkSpecial(row, BlockSpecial::Gold);
    }
  }

  s.curStoneHang += 1;
  return row;
}

// Decides whether a special block is due and returns the number to remember as lastNum, or 0 for
// none. Windows exclude their start and include their end. Inside one, each call has a chance of
// one in the window's width; past its end the block is certain. With range 10 to 30, a total of 15
// succeeds one time in 20.
int Blocks::ShouldSpecial(int rangeStart, int rangeEnd, int intervalNum, int curTotalCount, int lastNum) {
  int windowStart = rangeStart;
  int windowEnd = rangeEnd;
  if (lastNum > rangeStart) {
    // Without an interval there is no later window.
    if (intervalNum <= 0) return 0;
    // Finds the window that follows the last placement. With range end 30, interval 20 and lastNum
    // 25, q is 15 / 20 = 0 and the window runs from 30 to 50.
    const int q = (lastNum + intervalNum - rangeEnd) / intervalNum;
    windowStart = rangeEnd + intervalNum * q;
    windowEnd = windowStart + intervalNum;
  }
  if (windowStart < curTotalCount && curTotalCount <= windowEnd) {
    return Tools::GetNumFromRange(windowStart + 1, windowEnd) == windowEnd ? curTotalCount : 0;
  }
  // A late block is booked just inside the window it missed, so the next one is not skipped. With
  // the window 10 to 30 and interval 20, a total of 33 returns 29, which leads to 30 to 50;
  // booking 30 would lead to 50 to 70.
  if (curTotalCount > windowEnd) return windowEnd - 1;
  return 0;
}

// Leaves one gap exactly under a block of the bottom row, so that the block can drop in and
// complete the new row after the board rises. A block at column 3 with length 2 gives filled cells
// 0 to 2 and 5 to 7. The limit of 3 cells keeps room for new blocks beside the gap. Such a row
// adds to the block total but gets no special mark and does not advance the stone count.
RowList Blocks::GetNextBlocksDataCanClear() {
  std::vector<int> candidates;
  for (int pos = 0; pos < kRow; ++pos) {
    if (HaveBlock(pos) && (*GetBlocksData()[static_cast<std::size_t>(pos)])[Key::Length] <= 3) candidates.push_back(pos);
  }
  if (candidates.empty()) return GetNextBlocksData();

  const int chosen = candidates[static_cast<std::size_t>(Tools::GetNumFromRange(0, static_cast<int>(candidates.size()) - 1))];
  const int gapLength = (*GetBlocksData()[static_cast<std::size_t>(chosen)])[Key::Length];
  RowList row;
  FillCells(row, 0, chosen);
  FillCells(row, chosen + gapLength, kRow);
  CurrentGameStatus().TotalBlockCount += static_cast<int>(row.size());
  return row;
}

// The guide overrides the table. A score below the first threshold uses the first table row.
int Blocks::GetMaxHangNumByScore(int score) {
  if (Player::IsInGuide()) return Player::GetGuideStep() == kGuideWideStep ? kGuideWideRows : kGuideRows;
  const auto& table = State().hangNumByScore;
  if (!table || table->data.empty()) return 0;
  if (const auto* row = FindByThreshold(table->data, &HangNumByScoreItem::score_min, score)) return row->hangNum;
  return table->data.front().hangNum;
}

// Returns the combo_num of the help to give, or 0 for none. The best score selects the table row
// and the number of slides selects the stage, although the stage bounds are named curScore. Upper
// bounds are exclusive, and a best score at or above the last row's maximum ends the help.
int Blocks::CheckSpecialProtect() {
  BlocksState& s = State();
  if (!s.sp || s.sp->data.empty()) return 0;
  const int best = Player::GetBestScore();
  const int slides = CurrentGameStatus().SlideNumber;
  if (best >= s.sp->data.back().bestScore_max) return 0;

  const bool danger = IsDangerous();
  int chance = 0;
  for (const SPItem& row : s.sp->data) {
    if (best < row.bestScore_min || best >= row.bestScore_max) continue;
    for (const Stage& stage : kProtectStages) {
      if (slides >= row.*stage.min && slides < row.*stage.max) {
        chance = danger ? row.*stage.die : row.*stage.notDie;
        break;
      }
    }
  }
  // The test for less than 1 is needed because the draw can be 0, which would let a chance of 0
  // through.
  if (chance < 1 || Tools::GetNumFromRange(0, kPercentDraw) > chance) return 0;

  if (!s.spc) return 0;
  // The shipped table holds weights; they become cumulative percentages
  // once, at the first use.
  if (!s.spcConverted) {
    ConvertHelpSizes(*s.spc);
    s.spcConverted = true;
  }
  const int n = Tools::GetNumFromRange(0, kPercentDraw);
  for (const SPCItem& row : s.spc->data) {
    // The same danger reading that chose the chance also chooses the size column.
    if ((danger ? row.rate_die : row.rate_notDie) >= n) return row.combo_num;
  }
  return 0;
}

}  // namespace gemglide

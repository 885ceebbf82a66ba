// Next-row generation: ordinary rows with drawn gaps, lengths and colours,
// bronze and gold blocks on their block-count schedule, rainbow blocks
// behind their switch, can-clear rows, the target row count and the help
// decision for weaker players.

#include "board/Board.h"
#include "data/Constant.h"
#include "data/Tools.h"

namespace gemglide {

namespace {

// Builds the rows that enter from below and decides how many rows the board should hold and when a
// player gets help. An ordinary row is drawn as gaps and lengths, shuffled, turned into blocks and
// then given at most one special, with rainbow tried before bronze and bronze before gold. A
// can-clear row instead copies the shape of a bottom-row block as its only gap. The caller's
// RowCounters carry the block total and the last bronze and gold marks from row to row, while the
// rainbow and stone row counts live on the board.
constexpr int kRow = Constant::Lie;
constexpr int kColors = static_cast<int>(BlockColor::Yellow);
constexpr int kMaxLength = 4;
constexpr int kPercentDraw = 100;  // draws from 0 to 100 have 101 outcomes
constexpr int kStages = 5;
// Guided game: the board stays at two rows, five while step 2 is taught.
constexpr int kGuideRows = 2;
constexpr int kGuideWideStep = 2;
constexpr int kGuideWideRows = 5;
// Only blocks this short leave a gap a can-clear row can fill.
constexpr int kCanClearMaxLength = 3;

CellRecord NewBlock(int length, int lie) { return MakeRecord(length, Tools::GetNumFromRange(1, kColors), lie); }

// The row must hold at least one block, since the index is drawn from 0 to size - 1. An earlier
// mark on the drawn block would be overwritten, so callers place one special per row.
void MarkSpecial(RowList& row, BlockSpecial special) {
  const int index = Tools::GetNumFromRange(0, static_cast<int>(row.size()) - 1);
  row[static_cast<std::size_t>(index)][BlockKey::Special] = static_cast<int>(special);
}

bool HasSpecial(const ReadyRows& ready, BlockSpecial special, int count) {
  int found = 0;
  for (const RowList& row : ready) {
    for (const CellRecord& r : row) {
      if (r[BlockKey::Special] == static_cast<int>(special)) ++found;
    }
  }
  return !ready.empty() && found >= count;
}

struct Stage {
  int SPItem::*min;
  int SPItem::*max;
  int SPItem::*die;
  int SPItem::*notDie;
};

// Pointers to members let one loop walk the five numbered column groups of a table row as if they
// were an array.
constexpr std::array<Stage, kStages> kProtectStages = {{
    {&SPItem::curScore_min_1, &SPItem::curScore_max_1, &SPItem::rate_die_1, &SPItem::rate_notDie_1},
    {&SPItem::curScore_min_2, &SPItem::curScore_max_2, &SPItem::rate_die_2, &SPItem::rate_notDie_2},
    {&SPItem::curScore_min_3, &SPItem::curScore_max_3, &SPItem::rate_die_3, &SPItem::rate_notDie_3},
    {&SPItem::curScore_min_4, &SPItem::curScore_max_4, &SPItem::rate_die_4, &SPItem::rate_notDie_4},
    {&SPItem::curScore_min_5, &SPItem::curScore_max_5, &SPItem::rate_die_5, &SPItem::rate_notDie_5},
}};

}  // namespace

// The rates are upper bounds, not separate shares: with 40, 70, 90 and 100, a draw of 55 gives
// length 2. Without a rate row, or with a draw above rate_4, the four lengths are equally likely.
int Board::GetRandomLength() const {
  const int n = Tools::GetNumFromRange(0, kPercentDraw);
  if (_curLengthRate) {
    if (n <= _curLengthRate->rate_1) return 1;
    if (n <= _curLengthRate->rate_2) return 2;
    if (n <= _curLengthRate->rate_3) return 3;
    if (n <= _curLengthRate->rate_4) return 4;
  }
  return Tools::GetNumFromRange(1, kMaxLength);
}

// Runs once per board, on the first row made with bronze or gold switched on; later changes to the
// strings are not picked up. Values beyond the third are dropped.
void Board::ParseSpecialSchedules() {
  // Range start, range end and interval; missing parts read 0.
  std::vector<int> bronze = Tools::SplitInts(Constant::SpecialBronzeRandom, ',');
  std::vector<int> gold = Tools::SplitInts(Constant::SpecialGoldRandom, ',');
  bronze.resize(3, 0);
  gold.resize(3, 0);
  _specialBronzeRangeStart = bronze[0];
  _specialBronzeRangeEnd = bronze[1];
  _specialBronzeInterval = bronze[2];
  _specialGoldRangeStart = gold[0];
  _specialGoldRangeEnd = gold[1];
  _specialGoldInterval = gold[2];
  _parsedSpecialBlockRandomString = true;
}

RowList Board::GetNextBlocksData(RowCounters& counters, const ReadyRows& ready) {
  // Empty cells: the first table row whose range holds the draw.
  const int n = Tools::GetNumFromRange(0, kPercentDraw);
  // Stays 0 when no range holds the draw, which gives a row without gaps.
  int empty = 0;
  for (std::size_t i = 0; i < Constant::EmptyBlockRate.size(); ++i) {
    const std::vector<int>& range = Constant::EmptyBlockRate[i];
    if (range.size() >= 2 && range[0] <= n && n <= range[1]) {
      empty = static_cast<int>(i) + 1;
      break;
    }
  }

  // Each 0 stands for one empty cell, so gaps and blocks can be shuffled together and then laid
  // out from left to right.
  std::vector<int> lengths(static_cast<std::size_t>(empty), 0);
  int covered = 0;
  while (kRow - empty - covered > 0) {
    const int room = kRow - empty - covered;
    int length;
    do {
      // A length that does not fit is drawn again, not cut. The last single cell needs a 1, which
      // a rate_1 of 0 or more keeps possible because the draw can be 0.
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

  // The total must include this row before the schedules below compare it with their windows.
  counters.totalBlockCount += static_cast<int>(row.size());

  bool rainbowPlaced = false;
  if (Constant::SpecialRainbowSwitch) {
    _blockSpecialHangCount += 1;
    // From the minimum on, each row has a chance: a rate of 10 wins on 11 of the 101 draws. A win
    // resets the count, and a long run of misses ends at the maximum, where the rainbow is forced.
    if (_blockSpecialHangCount >= Constant::BlockSpecialHangCountMin &&
        Tools::GetNumFromRange(0, kPercentDraw) <= Constant::BlockSpecialRate) {
      MarkSpecial(row, BlockSpecial::Rainbow);
      _blockSpecialHangCount = 0;
      rainbowPlaced = true;
    }
    if (_blockSpecialHangCount >= Constant::BlockSpecialHangCountMax) {
      MarkSpecial(row, BlockSpecial::Rainbow);
      _blockSpecialHangCount = 0;
      rainbowPlaced = true;
    }
  }

  if ((Constant::SpecialBronzeSwitch || Constant::SpecialGoldSwitch) && !_parsedSpecialBlockRandomString) {
    ParseSpecialSchedules();
  }

  bool bronzePlaced = false;
  if (!rainbowPlaced && Constant::SpecialBronzeSwitch) {
    const int c = ShouldSpecial(_specialBronzeRangeStart, _specialBronzeRangeEnd, _specialBronzeInterval,
                                counters.totalBlockCount, counters.lastBronze);
    if (c != 0) {
      counters.lastBronze = c;
      MarkSpecial(row, BlockSpecial::Bronze);
      bronzePlaced = true;
    }
  }

  // A gold still on the board or waiting in a ready row holds back the next one. lastGold then
  // stays as it is, so an overdue gold appears in the first ordinary row that allows it.
  if (!rainbowPlaced && !bronzePlaced && Constant::SpecialGoldSwitch && !BlocksHaveSpecialGold(ready)) {
    const int c = ShouldSpecial(_specialGoldRangeStart, _specialGoldRangeEnd, _specialGoldInterval,
                                counters.totalBlockCount, counters.lastGold);
    if (c != 0) {
      counters.lastGold = c;
      MarkSpecial(row, BlockSpecial::Gold);
    }
  }

  _curStoneHang += 1;
  return row;
}

// Returns 0 for no special, otherwise the value the caller stores as its new last mark. The first
// window is the range itself; later ones start at the range end and are one interval long. With
// range 10 to 20, interval 15 and last mark 14, q is 9 / 15 = 0 and the window runs from 20 to 35.
int Board::ShouldSpecial(int rangeStart, int rangeEnd, int intervalNum, int curTotalCount, int lastNum) {
  int windowStart = rangeStart;
  int windowEnd = rangeEnd;
  if (lastNum > rangeStart) {
    // Without an interval there is no later window.
    if (intervalNum <= 0) return 0;
    const int q = (lastNum + intervalNum - rangeEnd) / intervalNum;
    windowStart = rangeEnd + intervalNum * q;
    windowEnd = windowStart + intervalNum;
  }
  if (windowStart < curTotalCount && curTotalCount <= windowEnd) {
    // Each row inside the window wins with a chance of one in the window's width, so one in ten
    // for 10 to 20.
    return Tools::GetNumFromRange(windowStart + 1, windowEnd) == windowEnd ? curTotalCount : 0;
  }
  // A row adds several blocks, so the total can pass a window without a win; the special is then
  // given at once. The mark stays just inside the missed window: for 20 and interval 15, a mark of
  // 19 opens 20 to 35 next, whereas 20 would open 35 to 50.
  if (curTotalCount > windowEnd) return windowEnd - 1;
  return 0;
}

std::vector<int> Board::CanClearCandidates() const {
  std::vector<int> candidates;
  for (int pos = 0; pos < kRow; ++pos) {
    if (HaveBlock(pos) && At(pos)[Key::Length] <= kCanClearMaxLength) candidates.push_back(pos);
  }
  return candidates;
}

// Leaves a gap exactly under one bottom-row block. Once the board has risen, that block can fall
// into the gap and complete the row. Such a row gets no special and does not advance the rainbow
// or stone row counts, but its blocks do count towards the bronze and gold schedules.
RowList Board::GetNextBlocksDataCanClear(RowCounters& counters, const ReadyRows& ready) {
  const std::vector<int> candidates = CanClearCandidates();
  if (candidates.empty()) return GetNextBlocksData(counters, ready);

  const int chosen =
      candidates[static_cast<std::size_t>(Tools::GetNumFromRange(0, static_cast<int>(candidates.size()) - 1))];
  const int gapLength = At(chosen)[Key::Length];
  RowList row;
  // Fills cells [from, to) with blocks of drawn lengths, cut to fit.
  const auto fill = [&](int from, int to) {
    for (int lie = from; lie < to;) {
      const int length = std::min(GetRandomLength(), to - lie);
      row.push_back(NewBlock(length, lie));
      lie += length;
    }
  };
  // For a block at 3 with Length 2, cells 0 to 2 and those from 5 on are filled. Here a length too
  // long is cut, as no other gap may remain.
  fill(0, chosen);
  fill(chosen + gapLength, kRow);
  counters.totalBlockCount += static_cast<int>(row.size());
  return row;
}

int Board::GetMaxHangNumByScore(int score, const GuideProgress& guide) const {
  if (guide.inGuide) return guide.step == kGuideWideStep ? kGuideWideRows : kGuideRows;
  const auto& table = Tables().hangNumByScore;
  if (!table || table->data.empty()) return 0;
  if (const auto* row = FindByThreshold(table->data, &HangNumByScoreItem::score_min, score)) return row->hangNum;
  return table->data.front().hangNum;
}

// Returns the combo size to help with, or 0 for no help. One draw decides whether to help and a
// second one how much; a board in danger uses its own rates in both.
int Board::CheckSpecialProtect(int bestScore, int slideNumber) const {
  const auto& sp = Tables().sp;
  if (!sp || sp->data.empty()) return 0;
  if (bestScore >= sp->data.back().bestScore_max) return 0;

  const bool danger = IsDangerous();
  int chance = 0;
  for (const SPItem& row : sp->data) {
    if (bestScore < row.bestScore_min || bestScore >= row.bestScore_max) continue;
    for (const Stage& stage : kProtectStages) {
      if (slideNumber >= row.*stage.min && slideNumber < row.*stage.max) {
        chance = danger ? row.*stage.die : row.*stage.notDie;
        // Leaves only the stage loop; a later table row that also covers bestScore replaces the
        // chance found here.
        break;
      }
    }
  }
  // A chance of 0 has to be refused before the draw, because a draw of 0 would otherwise pass it.
  if (chance < 1 || Tools::GetNumFromRange(0, kPercentDraw) > chance) return 0;

  // The help sizes are kept as cumulative percentages (BoardTables).
  const auto& spc = Tables().spc;
  if (!spc) return 0;
  const int n = Tools::GetNumFromRange(0, kPercentDraw);
  for (const SPCItem& row : spc->data) {
    // With bounds 50, 80 and 100, a draw of 60 takes the second row; a draw above the last bound
    // gives no help.
    if ((danger ? row.rate_die : row.rate_notDie) >= n) return row.combo_num;
  }
  return 0;
}

bool Board::BlocksHaveSpecialGold(const ReadyRows& ready) const {
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && At(pos)[Key::Special] == static_cast<int>(Special::Gold)) return true;
  }
  return HasSpecial(ready, Special::Gold, 1);
}

}  // namespace gemglide

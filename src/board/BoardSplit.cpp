// Split operations: breaking long blocks into shorter pieces that can fall
// into the gaps below. The pieces cover exactly the cells of the block they
// replace, so none of these rebuilds the coverage map.
#include <limits>

#include "board/Board.h"
#include "data/Constant.h"
#include "data/Tools.h"

namespace gemglide {

namespace {

constexpr int kRow = Constant::Lie;
constexpr int kLongBlock = 4;

}  // namespace

// Replaces the block at pos by single cells; returns them left to right.
std::vector<CellRecord> Board::SplitIntoSingles(int pos) {
  const CellRecord old = At(pos);
  ClearBlockDataByIndex(pos);
  std::vector<CellRecord> pieces;
  for (int i = 0; i < old[Key::Length]; ++i) {
    pieces.push_back(MakePiece(old, 1, pos + i));
    SetBlockDataByIndex(pos + i, pieces.back());
  }
  return pieces;
}

int Board::GetB421Block() const {
  for (int pos = kBoardCells - 1; pos >= kRow; --pos) {
    if (LengthAt(pos) < kLongBlock) continue;
    for (int c = 0; c < kLongBlock; ++c) {
      if (IsEmpty(pos - kRow + c)) return pos;
    }
  }
  for (int pos = kBoardCells - 1; pos >= kRow; --pos) {
    if (LengthAt(pos) > kLongBlock - 1) return pos;
  }
  return -1;
}

std::optional<std::array<CellRecord, 4>> Board::ChangeB421(int posIndex) {
  // Only a length-4 block splits into four cells; anything else would lay
  // pieces over its neighbours.
  if (LengthAt(posIndex) != kLongBlock) return std::nullopt;
  const std::vector<CellRecord> pieces = SplitIntoSingles(posIndex);
  return std::array<CellRecord, 4>{pieces[0], pieces[1], pieces[2], pieces[3]};
}

void Board::ChangeB43221(std::array<bool, kBoardCells>& delBlocks, BoardData& newBlocks) {
  delBlocks.fill(false);
  newBlocks.fill(CellRecord{});
  std::vector<int> ratio = Tools::SplitInts(Constant::B43221BlockPro, ':');
  ratio.resize(2, 0);  // a missing part reads 0
  const int a = ratio[0];
  const int b = ratio[1];
  std::vector<CellRecord> singles, pairs;
  // Pieces of 2 wanted per piece of 1; the comparison is false while no
  // single has been made (the quotient is undefined or infinite then).
  const auto wantsMorePairs = [&] {
    if (singles.empty()) return false;
    const double wanted = a == 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(b) / a;
    return wanted > static_cast<double>(pairs.size()) / static_cast<double>(singles.size());
  };
  for (int pos = 0; pos < kBoardCells; ++pos) {
    const int length = LengthAt(pos);
    std::vector<int> lengths;
    if (length == 4) {
      if (wantsMorePairs()) {
        lengths = {2, 2};
      } else {
        static const std::vector<int> patterns[] = {{2, 1, 1}, {1, 2, 1}, {1, 1, 2}};
        lengths = patterns[Tools::GetNumFromRange(1, 3) - 1];
      }
    } else if (length == 3) {
      lengths = Tools::GetNumFromRange(1, 2) == 1 ? std::vector<int>{1, 2} : std::vector<int>{2, 1};
    } else {
      continue;
    }
    delBlocks[static_cast<std::size_t>(pos)] = true;
    const CellRecord old = At(pos);
    int at = pos;
    for (int pieceLength : lengths) {
      (pieceLength == 1 ? singles : pairs).push_back(MakePiece(old, pieceLength, at));
      at += pieceLength;
    }
    ClearBlockDataByIndex(pos);
  }
  for (const auto* list : {&singles, &pairs}) {
    for (const CellRecord& piece : *list) {
      const int pos = piece[Key::Pos];
      newBlocks[static_cast<std::size_t>(pos)] = piece;
      SetBlockDataByIndex(pos, piece);
    }
  }
}

void Board::SplitB421(std::vector<int>& clearBlocks, std::vector<CellRecord>& newBlocks,
                      std::vector<std::vector<int>>& edgeToNew) {
  clearBlocks.clear();
  newBlocks.clear();
  edgeToNew.clear();
  std::vector<int> fours, threes;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveSpecial(pos)) continue;
    if (LengthAt(pos) == 4) fours.push_back(pos);
    if (LengthAt(pos) == 3) threes.push_back(pos);
  }
  const std::vector<int>& chosen = fours.empty() ? threes : fours;
  for (int pos : chosen) {
    clearBlocks.push_back(pos);
    std::vector<int> piecePositions;
    for (const CellRecord& piece : SplitIntoSingles(pos)) {
      newBlocks.push_back(piece);
      piecePositions.push_back(piece[Key::Pos]);
    }
    edgeToNew.push_back(piecePositions);
  }
}

}  // namespace gemglide

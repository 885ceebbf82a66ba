// Builds boards for tests from a picture: one string of 8 characters per
// row, top row first, '.' for an empty cell. A run of one letter is one
// block; its colour follows the letter (a = Blue, b = Green, ... wrapping
// after five), so neighbouring blocks only need different letters. Capital
// letters are special blocks: R rainbow, B bronze, G gold, S stone (their
// colour follows the letter too). Frozen() freezes a block.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/ProcessState.h"
#include "data/Tools.h"

namespace gemglide::test {

inline int SpecialOfLetter(char c) {
  switch (c) {
    case 'R': return static_cast<int>(BlockSpecial::Rainbow);
    case 'B': return static_cast<int>(BlockSpecial::Bronze);
    case 'G': return static_cast<int>(BlockSpecial::Gold);
    case 'S': return static_cast<int>(BlockSpecial::Stone);
    default: return 0;
  }
}

// The cells of the picture; rows below it are empty.
inline BoardData Picture(const std::vector<std::string>& rowsTopFirst) {
  BoardData cells{};
  const int rows = static_cast<int>(rowsTopFirst.size());
  for (int i = 0; i < rows; ++i) {
    const int hang = rows - 1 - i;
    const std::string& row = rowsTopFirst[static_cast<std::size_t>(i)];
    for (int lie = 0; lie < Constant::Lie;) {
      const char c = row[static_cast<std::size_t>(lie)];
      if (c == '.') {
        ++lie;
        continue;
      }
      int length = 1;
      while (lie + length < Constant::Lie && row[static_cast<std::size_t>(lie + length)] == c) ++length;
      const int pos = hang * Constant::Lie + lie;
      const int colour = (c >= 'A' && c <= 'Z' ? c - 'A' : c - 'a') % 5 + 1;
      cells[static_cast<std::size_t>(pos)] = MakeRecord(length, colour, pos, SpecialOfLetter(c));
      lie += length;
    }
  }
  return cells;
}

// A board value with the picture's blocks.
inline Board MakeBoard(const std::vector<std::string>& rowsTopFirst) {
  Board board;
  board.SetBlocksData(Picture(rowsTopFirst));
  return board;
}

// The current board becomes the picture (its counters and tables stay).
inline void SetBoard(const std::vector<std::string>& rowsTopFirst) {
  Blocks::ResetData();
  Blocks::SetBlocksData(Picture(rowsTopFirst));
}

// Freezes the block whose head is at pos.
inline void Frozen(Board& board, int pos) { (*board.GetBlockDataByIndex(pos))[BlockKey::Ice] = 2; }

// The coverage map drawn the same way, top row first, for readable asserts.
inline std::vector<std::string> MapPicture(const Board& board, int rows = Constant::Hang) {
  std::vector<std::string> picture;
  for (int hang = rows - 1; hang >= 0; --hang) {
    std::string row;
    for (int lie = 0; lie < Constant::Lie; ++lie) row += board.IsEmpty(hang * Constant::Lie + lie) ? '.' : '#';
    picture.push_back(row);
  }
  return picture;
}
inline std::vector<std::string> MapPicture(int rows = Constant::Hang) { return MapPicture(Blocks::Current(), rows); }

// A test of the rules that starts from the process as it is at start-up.
class CoreStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void ResetAll() { ProcessState::ResetAll(); }
};

}  // namespace gemglide::test

// Builds boards for tests from a picture: one string of 8 characters per
// row, top row first, '.' for an empty cell. A run of one letter is one
// block; its colour follows the letter (a = Blue, b = Green, ... wrapping
// after five), so neighbouring blocks only need different letters.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/Tools.h"

namespace gemglide::test {

inline void SetBoard(const std::vector<std::string>& rowsTopFirst) {
  Blocks::ResetData();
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
      Blocks::SetBlockDataByIndex(pos, MakeRecord(length, (c - 'a') % 5 + 1, pos));
      lie += length;
    }
  }
  Blocks::UpdateMap();
}

// The coverage map drawn the same way, top row first, for readable asserts.
inline std::vector<std::string> MapPicture(int rows = Constant::Hang) {
  std::vector<std::string> picture;
  for (int hang = rows - 1; hang >= 0; --hang) {
    std::string row;
    for (int lie = 0; lie < Constant::Lie; ++lie) row += Blocks::IsEmpty(hang * Constant::Lie + lie) ? '.' : '#';
    picture.push_back(row);
  }
  return picture;
}

// Resets every static class the rules core owns before and after each test.
class CoreStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void ResetAll() {
    Blocks::ResetState();
    Constant::ResetToDefaults();
    Tools::ResetRandom();
    Tools::SetClock(nullptr);
    Tools::SetAssetLoader(nullptr);
  }
};

}  // namespace gemglide::test

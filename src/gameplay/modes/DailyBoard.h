// DailyBoard: the game of the day that every player gets — its date, the
// seed made from the date, the best score kept for each day, and the short
// text result that can be shared.
//
// A day is a UTC calendar date written "YYYY-MM-DD". The seed is the date as
// a number, year × 10000 + month × 100 + day (20261225 for 2026-12-25), so
// any two days differ and anyone can work it out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/CellRecord.h"

namespace gemglide {

class DailyBoard {
 public:
  // The date when text is a real calendar date "YYYY-MM-DD" (years 1 to
  // 9999); nullopt otherwise.
  static std::optional<std::string> ParseDate(const std::string& text);
  // The UTC date of a moment (milliseconds since 1970-01-01 00:00 UTC).
  static std::string DateOf(std::int64_t utcMillis);
  // The UTC date now (the game's clock, Tools::GetCurrentTimeMillis).
  static std::string Today();
  // The seed of a valid date.
  static std::uint64_t SeedOf(const std::string& date);

  // The best score stored for the day (0 when none).
  static int BestOf(const std::string& date);
  // Keeps score as the day's best when it is higher.
  static void Bank(const std::string& date, int score);

  // What a player shares: the date, the score, the level and a small
  // picture of the board made of text characters, top row first.
  static std::string ResultText(const std::string& date, int score, int level, const BoardData& board);
};

}  // namespace gemglide

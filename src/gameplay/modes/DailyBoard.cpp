/*
 * Turns moments into UTC dates, dates into seeds and a board into a text picture, and keeps the
 * best score per date as one map in local data. Looking up and banking both begin with a fresh
 * read of that map, in which each score has passed through its stored range. SeedOf cuts its text
 * at fixed positions without checking it, so the date should come from ParseDate or DateOf.
 */
#include "gameplay/modes/DailyBoard.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <map>

#include "data/Constant.h"
#include "data/Tools.h"
#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"
#include "profile/StoredRanges.h"

namespace gemglide {

namespace {

constexpr int kMaxYear = 9999;
constexpr int kDateLength = 10;  // YYYY-MM-DD
constexpr std::int64_t kDayMillis = 86400000;
constexpr std::uint64_t kYearFactor = 10000;
constexpr std::uint64_t kMonthFactor = 100;

using DayScores = std::map<std::string, int>;

// Century years leap only when 400 divides them: 2000 does, 1900 does not, 2024 does by the first
// rule.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; ParseDate tests it earlier in the same
// condition.
int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The picture's characters: a square of the block's colour (stones white),
// black where the cell is empty.
const char* CellPicture(const CellRecord* block) {
  if (!block) return "\u2B1B";
  // Tested before the colour, so a stone is white whatever colour its record holds.
  if ((*block)[BlockKey::Special] == static_cast<int>(BlockSpecial::Stone)) return "\u2B1C";
  switch (static_cast<BlockColor>((*block)[BlockKey::Color])) {
    case BlockColor::Blue: return "\U0001F7E6";
    case BlockColor::Green: return "\U0001F7E9";
    case BlockColor::Pink: return "\U0001F7EA";
    case BlockColor::Red: return "\U0001F7E5";
    case BlockColor::Yellow: return "\U0001F7E8";
  }
  // Reached when the stored number matches none of the colours above.
  return "\u2B1C";
}

DayScores StoredScores() {
  DayScores scores = ManagerLocalData::GetTableData<DayScores>(StoreKey::DailyScores).value_or(DayScores{});
  // The loop holds references, so the adjusted scores replace the read ones in this copy; the
  // store itself changes at the next Bank that writes.
  for (auto& [date, score] : scores) score = StoredRanges::Score(score, StoreKey::DailyScores);
  return scores;
}

}  // namespace

std::optional<std::string> DailyBoard::ParseDate(const std::string& text) {
  // The length comes first, so that the fixed positions read here and below exist.
  if (text.size() != kDateLength || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Digits are checked by hand because std::stoi would also take a sign or leading spaces, and
  // would throw on text with no number.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  }
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  // The day is tested last, once the month is known to be valid. 2026-02-29 fails here, as 29 is
  // over 28, while 2024-02-29 passes.
  if (year < 1 || year > kMaxYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return text;
}

std::string DailyBoard::DateOf(std::int64_t utcMillis) {
  // Division rounds toward zero, so -1 ms gives 0 with remainder -1, and the next line makes it
  // day -1, which is 1969-12-31.
  std::int64_t days = utcMillis / kDayMillis;
  if (utcMillis % kDayMillis < 0) --days;  // moments before 1970 belong to the day before
  const std::time_t t = static_cast<std::time_t>(days * (kDayMillis / 1000));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[kDateLength + 1];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

std::string DailyBoard::Today() { return DateOf(Tools::GetCurrentTimeMillis()); }

std::uint64_t DailyBoard::SeedOf(const std::string& date) {
  const auto number = [&date](std::size_t from, std::size_t count) {
    return static_cast<std::uint64_t>(std::stoi(date.substr(from, count)));
  };
  // Month and day both stay below 100, so the three parts never run into each other.
  return number(0, 4) * kYearFactor + number(5, 2) * kMonthFactor + number(8, 2);
}

int DailyBoard::BestOf(const std::string& date) {
  const DayScores scores = StoredScores();
  const auto it = scores.find(date);
  return it == scores.end() ? 0 : it->second;
}

void DailyBoard::Bank(const std::string& date, int score) {
  DayScores scores = StoredScores();
  // emplace leaves an existing entry alone and points to it. With 500 stored, banking 300 returns
  // without a write, and banking 700 replaces it.
  const auto [it, added] = scores.emplace(date, score);
  if (!added) {
    if (score <= it->second) return;
    it->second = score;
  }
  ManagerLocalData::SetTableData(StoreKey::DailyScores, scores);
}

std::string DailyBoard::ResultText(const std::string& date, int score, int level, const BoardData& board) {
  std::string text = "Gem Glide daily " + date + "\nScore " + std::to_string(score) + " \u00B7 Level " +
                     std::to_string(level);
  // Row 0 is the bottom of the board, so counting down puts the top row first in the text.
  for (int hang = Constant::Hang - 1; hang >= 0; --hang) {
    text += "\n";
    // A block covers its cells from its head to the right.
    const CellRecord* covering = nullptr;
    int coveredUntil = -1;
    for (int lie = 0; lie < Constant::Lie; ++lie) {
      const CellRecord& record = board[static_cast<std::size_t>(hang * Constant::Lie + lie)];
      // A head at column 2 with length 3 sets coveredUntil to 4: columns 2 to 4 get its square and
      // column 5 is black unless a new head starts there. Both variables start afresh in each row.
      if (record.IsBlock()) {
        covering = &record;
        coveredUntil = lie + record[BlockKey::Length] - 1;
      }
      text += CellPicture(lie <= coveredUntil ? covering : nullptr);
    }
  }
  return text;
}

}  // namespace gemglide

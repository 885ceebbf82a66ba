// The board JSON form: an array of 80 arrays of six integers in posIndex
// order. Reading checks that the text describes a board the rules can work
// on (every block inside one row, in its own head slot, no two blocks on one
// cell), so a damaged or hand-edited board is refused with a message instead
// of breaking the rules later.
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

// Converts boards and queued rows to JSON text and back, refusing input that breaks the layout
// rules. Reading goes in stages: the text is parsed, each record is read as six integers, its
// values are checked, and then blocks are compared with their neighbours. Each stage relies on the
// one before, as the cell marking in FromJson needs lengths already known to fit the row. The
// first failure ends the read with an empty result and, if the caller passed a string, a message.
// The turn counters are not in the text, so SetCounters has to restore them separately.
constexpr int kMaxLength = 4;
constexpr int kMaxColor = static_cast<int>(BlockColor::Yellow);
constexpr int kMaxSpecial = static_cast<int>(BlockSpecial::Stone);
constexpr int kMaxIce = 2;

const char* const kKeyNames[CellRecord::kSize] = {"Length", "Color", "Pos", "Special", "Ice", "Prop"};

// The constant false result lets a check report and leave in one return statement. A null error
// pointer is allowed, and on success the caller's string is left untouched.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

std::string Element(std::size_t index) { return "board element " + std::to_string(index); }

// Checks one record against the board's invariants, apart from overlaps.
bool CheckRecord(const CellRecord& r, std::size_t index, std::string* error,
                 const std::function<std::string(std::size_t)>& element = Element) {
  const int length = r[BlockKey::Length];
  if (length == 0) {
    // A slot inside a longer block also has Length 0, so it too must be all zeros; the cells it
    // lends to that block are known only from the head record.
    for (std::size_t k = 0; k < CellRecord::kSize; ++k) {
      if (r[k] != 0) return Fail(error, element(index) + ": an empty slot has " + kKeyNames[k] + " " + std::to_string(r[k]));
    }
    return true;
  }
  const auto range = [&](BlockKey key, int lo, int hi) {
    const int v = r[key];
    if (v >= lo && v <= hi) return true;
    return Fail(error, element(index) + ": " + kKeyNames[static_cast<int>(key)] + " " + std::to_string(v) + " is not " +
                           std::to_string(lo) + " to " + std::to_string(hi));
  };
  // The chain stops at the first bad value, so the message names just that one, and the row-end
  // check below works with a Length of 1 to 4.
  if (!range(BlockKey::Length, 1, kMaxLength) || !range(BlockKey::Color, 1, kMaxColor) ||
      !range(BlockKey::Special, 0, kMaxSpecial) || !range(BlockKey::Ice, 0, kMaxIce)) {
    return false;
  }
  // Other code takes a block's position from Pos as well as from its slot, so the two must agree.
  if (r[BlockKey::Pos] != static_cast<int>(index)) {
    return Fail(error, element(index) + ": Pos " + std::to_string(r[BlockKey::Pos]) + " is not its own index");
  }
  if (Board::GetLieByPos(static_cast<int>(index)) + length > Constant::Lie) {
    return Fail(error, element(index) + ": a block of Length " + std::to_string(length) + " runs past the row's end");
  }
  return true;
}

// One record: six 32-bit integers.
bool ReadRecord(const nlohmann::json& element, CellRecord& record, const std::string& where, std::string* error) {
  // The size is checked first because the loop indexes the array without further tests. On failure
  // the record may be partly filled and must be dropped.
  if (!element.is_array() || element.size() != CellRecord::kSize) {
    return Fail(error, where + ": expected an array of six integers");
  }
  for (std::size_t k = 0; k < CellRecord::kSize; ++k) {
    const nlohmann::json& v = element[k];
    // The type test comes first, since get would throw on a string. The unsigned test is needed
    // because a huge value wraps when read as signed: 18446744073709551615 would become -1 and
    // pass both other limits.
    if (!v.is_number_integer() || v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
        v.get<std::int64_t>() > std::numeric_limits<int>::max() ||
        (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))) {
      return Fail(error, where + ": " + kKeyNames[k] + " is not a 32-bit integer");
    }
    record[k] = static_cast<int>(v.get<std::int64_t>());
  }
  return true;
}

bool Parse(const std::string& text, nlohmann::json& out, const char* what, std::string* error) {
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return Fail(error, std::string(what) + ": not valid JSON at byte " + std::to_string(e.byte));
  }
  return true;
}

}  // namespace

void Board::SetCounters(const BoardCounters& counters) {
  _iceStep = counters.iceStep;
  _curStoneHang = counters.stoneRows;
  _blockSpecialHangCount = counters.rainbowRows;
}

// Gaps are not written; they follow from each record's Pos and Length. Rows keep their queue
// order, and an empty queue gives an empty array.
std::string Board::RowsToJson(const ReadyRows& rows) {
  nlohmann::json out = nlohmann::json::array();
  for (const RowList& row : rows) {
    nlohmann::json records = nlohmann::json::array();
    for (const CellRecord& r : row) records.push_back(r.values);
    out.push_back(records);
  }
  return out.dump();
}

std::optional<ReadyRows> Board::RowsFromJson(const std::string& text, std::string* error) {
  nlohmann::json rows;
  if (!Parse(text, rows, "ready rows", error)) return std::nullopt;
  if (!rows.is_array()) {
    Fail(error, "ready rows: expected an array of rows");
    return std::nullopt;
  }
  ReadyRows result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string rowName = "ready row " + std::to_string(i);
    if (!rows[i].is_array()) {
      Fail(error, rowName + ": expected an array of blocks");
      return std::nullopt;
    }
    RowList row;
    int nextFree = 0;  // the first column no earlier block covers
    for (std::size_t b = 0; b < rows[i].size(); ++b) {
      // CheckRecord passes its index to this callback, but here that index is a column, so it is
      // ignored and the message names the row and block instead.
      const auto element = [&rowName, b](std::size_t) { return rowName + " block " + std::to_string(b); };
      CellRecord record;
      if (!ReadRecord(rows[i][b], record, element(0), error)) return std::nullopt;
      const int pos = record[BlockKey::Pos];
      // This must come before CheckRecord, which accepts an all-zero record as an empty slot and
      // takes the position as an unsigned index.
      if (pos < 0 || pos >= Constant::Lie || record[BlockKey::Length] == 0) {
        Fail(error, element(0) + ": not a block of the row");
        return std::nullopt;
      }
      // Checked as the block it becomes in the bottom row.
      if (!CheckRecord(record, static_cast<std::size_t>(pos), error, element)) return std::nullopt;
      // Blocks must be listed from left to right. After a block at 0 with Length 3, nextFree is 3:
      // a block at 2 is refused, while one at 4 leaves column 3 as a gap.
      if (pos < nextFree) {
        Fail(error, element(0) + ": it overlaps or comes before the block left of it");
        return std::nullopt;
      }
      nextFree = pos + record[BlockKey::Length];
      row.push_back(record);
    }
    result.push_back(std::move(row));
  }
  return result;
}

std::string Board::ToJson(const BoardData& data) {
  nlohmann::json board = nlohmann::json::array();
  for (const CellRecord& r : data) board.push_back(r.values);
  return board.dump();
}

std::optional<BoardData> Board::FromJson(const std::string& text, std::string* error) {
  nlohmann::json board;
  if (!Parse(text, board, "board", error)) return std::nullopt;
  if (!board.is_array() || board.size() != kBoardCells) {
    Fail(error, "board: expected an array of " + std::to_string(kBoardCells) + " records");
    return std::nullopt;
  }

  BoardData data{};
  // Marks every cell under a block, not just its head, so a Length 2 block at slot 3 clashes with
  // another head at slot 4.
  std::array<bool, kBoardCells> covered{};
  for (std::size_t i = 0; i < board.size(); ++i) {
    CellRecord record;
    if (!ReadRecord(board[i], record, Element(i), error)) return std::nullopt;
    if (!CheckRecord(record, i, error)) return std::nullopt;
    for (int c = 0; c < record[BlockKey::Length]; ++c) {
      // The index stays inside the array because CheckRecord has already refused blocks that run
      // past their row's end.
      bool& cell = covered[i + static_cast<std::size_t>(c)];
      if (cell) {
        Fail(error, Element(i) + ": the block overlaps another block at cell " + std::to_string(i + static_cast<std::size_t>(c)));
        return std::nullopt;
      }
      cell = true;
    }
    data[i] = record;
  }
  return data;
}

}  // namespace gemglide

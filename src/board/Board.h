// Board: the whole state of one board as a value — the cell records, the
// coverage map, and the counters the rules keep between turns — together
// with every rule that reads or changes it.
//
// A board is cheap to copy (a few kilobytes, no allocation; the balance
// tables are shared, read-only), so anything that looks ahead works on a
// copy with the same rules the game plays by: the hint search tries each
// slide on a copy, and a drag preview, an undo step or a replay can do the
// same. Each rule is a function of the board and of explicit inputs (the
// score, the guide step, the rows waiting to enter, the per-game counters it
// advances); none reads the player's profile or the store. Random draws come
// from Tools, like every draw of the game.
//
// The board is two arrays indexed by posIndex = hang * 8 + lie (hang 0 is
// the bottom row): the cell records, kept in the head cell of each block
// only, and the coverage map derived from them by UpdateMap. Each block on
// the board also has an identity (GetBlockId) that stays with it while it
// moves and changes, so the play screen can tell its block items apart from
// blocks that took their place. Queries accept any integer and answer false
// or none outside the board; they never fail.
//
// The map is rebuilt by UpdateMap, and every operation that is said to
// rebuild it leaves it as UpdateMap would. While the board knows the map to
// be in step with the cells, a move updates only the cells the block leaves
// and enters, which gives the same map for a fraction of the work; after
// any change it cannot follow (the elementary updates, or a record handed
// out for writing) the next such operation rebuilds it whole.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardTables.h"
#include "board/CellRecord.h"
#include "board/ClearScore.h"
#include "board/Vec3.h"

namespace gemglide {

// The coverage map: one bit per cell, set where a block covers the cell.
// Two words, so that rebuilding it after every move costs little.
class BoardMap {
 public:
  bool operator[](std::size_t index) const { return (_words[index >> 6] >> (index & 63)) & 1u; }
  // Covers or uncovers cells [from, from + count), those on the board.
  void Cover(int from, int count) { Mark(from, count, true); }
  void Uncover(int from, int count) { Mark(from, count, false); }
  // All eight cells of the row are covered.
  bool RowFull(int hang) const;
  bool operator==(const BoardMap&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const BoardMap& map);

 private:
  void Mark(int from, int count, bool covered);
  std::array<std::uint64_t, 2> _words{};
};
// [column offset, row offset, head posIndex before the move]
using MoveData = std::array<int, 3>;
// [-rows fallen, head posIndex before the fall]
using FallEntry = std::array<int, 2>;

// The per-game counters that row generation reads and advances.
struct RowCounters {
  int totalBlockCount = 0;
  int lastBronze = 0;
  int lastGold = 0;
};

// The counters the rules carry from turn to turn besides the cells: settled
// turns since the last freeze, rows generated since the last stone and since
// the last rainbow block. A stored game keeps them so that it goes on as it
// would have.
struct BoardCounters {
  int iceStep = 0;
  int stoneRows = 0;
  int rainbowRows = 0;
  bool operator==(const BoardCounters&) const = default;
};

// Where the player stands in the guided first game.
struct GuideProgress {
  bool inGuide = false;
  int step = 0;
};

// What the special blocks of one clear do to the board, in the order the
// turn applies them: the rainbow clears (special blocks among the cleared
// ones set off their own effect in turn), the bronze splits, and whether a
// gold block took part. The play screen animates it; ScoreClear scores it.
struct SpecialClear {
  // Cleared by rainbow blocks, chain included (frozen ones only thawed).
  std::vector<int> clearSpecialEdgeBlocks;
  // Split by bronze blocks, and the pieces made, left piece first.
  std::vector<int> clearSpecialEdgeBlocksBronze;
  std::vector<CellRecord> newBlocks;
  // Per bronze block (by its Pos): [old head, right piece] of each split.
  std::map<int, std::vector<std::array<int, 2>>> specialEdgeBronzeToNew;
  bool isSpecialGold = false;
  int specialGoldPos = -1;  // Pos of the gold block that took part
  // A bronze split or a gold block silences the per-row vibration.
  bool shouldVibrator = true;
};

// What a cleared gold block did on a successful replay.
struct GoldEffect {
  SpecialGoldEffType type = SpecialGoldEffType::Color;
  std::vector<int> clearSpecialEdgeBlocksGold;  // Color: the blocks cleared
  // Split43: the old heads, the pieces, and the piece positions per block.
  std::vector<int> specialGoldEffSplitBlocks;
  std::vector<CellRecord> specialGoldEffSplitBlocksNew;
  std::vector<std::vector<int>> specialGoldEffSplitEdgeToNew;
};

class Board {
 public:
  using Key = BlockKey;
  using Special = BlockSpecial;

  // An empty board at level 1 without tables.
  Board() = default;
  explicit Board(std::shared_ptr<const BoardTables> tables) : _tables(std::move(tables)) {}

  // ---- Coordinates ----
  static int GetHangByPos(int posIndex) {
    // For a board cell the same as the single-precision floor of
    // posIndex * 0.125 that other indices get.
    return OnBoard(posIndex) ? posIndex / kRowLength : FloorHang(posIndex);
  }
  static int GetLieByPos(int posIndex);
  // Lower-left corner of the cell in the board layer.
  static Vec3 GetLocalPosByPosIndex(int posIndex);
  static bool OnBoard(int index) { return index >= 0 && index < kBoardCells; }
  static constexpr int kRowLength = 8;

  // ---- Queries (any index; outside the board answers false or none) ----
  bool IsEmpty(int index) const { return OnBoard(index) && !_blocksMap[static_cast<std::size_t>(index)]; }
  bool HaveBlock(int posIndex) const { return OnBoard(posIndex) && At(posIndex).IsBlock(); }
  bool HaveSpecial(int posIndex) const;
  bool HaveIce(int posIndex) const;
  bool IsIce(int posIndex) const;
  // The block whose head is at index, or null.
  const CellRecord* GetBlockDataByIndex(int index) const;
  // For writing: the map may no longer be in step afterwards.
  CellRecord* GetBlockDataByIndex(int index);
  const BoardData& GetBlocksData() const { return _blocksData; }
  BoardData& GetBlocksData() {
    _mapInStep = false;
    return _blocksData;
  }
  const BoardMap& GetBlocksMap() const { return _blocksMap; }
  BlockId GetBlockId(int posIndex) const { return OnBoard(posIndex) ? _ids[static_cast<std::size_t>(posIndex)] : 0; }
  // [leftmost lie, rightmost lie] where the block's head can stand after a slide.
  std::array<int, 2> GetEdgeIndex(const CellRecord& blockData) const;

  // ---- Updates (never rebuild the map) ----
  // The slot takes the record, as a new block; nothing outside the board.
  void SetBlockDataByIndex(int index, const CellRecord& data);
  void ClearBlockDataByIndex(int index);

  // ---- Whole board ----
  void UpdateMap();
  // The cells become the given ones, each block a new one; then UpdateMap.
  void SetBlocksData(const BoardData& data);
  // Empties every slot and restarts the ice rates; nothing else is reset.
  void ResetData();
  // Removes from a restored board the special kinds and ice that are
  // switched off.
  const BoardData& CheckSpecialBlockSwitch();

  BoardCounters GetCounters() const { return {_iceStep, _curStoneHang, _blockSpecialHangCount}; }
  void SetCounters(const BoardCounters& counters);

  // ---- Board JSON form: 80 arrays of six integers, no white space ----
  static std::string ToJson(const BoardData& data);
  // nullopt (with *error set) unless the text is exactly that form.
  static std::optional<BoardData> FromJson(const std::string& text, std::string* error = nullptr);
  // The rows waiting to enter in the same records: an array of rows, each
  // an array of its blocks in ascending Pos (their column), no white space.
  static std::string RowsToJson(const ReadyRows& rows);
  // nullopt (with *error set) unless every row is a row the rules could
  // have made: blocks inside the row, in column order, none overlapping.
  static std::optional<ReadyRows> RowsFromJson(const std::string& text, std::string* error = nullptr);

  // ---- Sliding, falling, clearing and rising ----
  void MoveBlock(const MoveData& moveData);
  std::vector<FallEntry> DownBlocks();
  // The same into a list the caller keeps; true when anything fell.
  bool DownBlocks(std::vector<FallEntry>& falls);
  // clearSpecialBlocks gets the special blocks but stones of the full rows,
  // with the values they had on the board.
  bool ClearBlocks(std::vector<int>& clearHang, std::vector<CellRecord>& clearSpecialBlocks);
  void UpBlocks();
  void AddBlocks(const RowList& blocksData);
  int GetHangNum() const;
  bool IsDangerous() const;

  // ---- Levels and unit scores ----
  int CurLevel() const { return _curLevel; }
  int UpdateLevelByScore(int score);
  int GetCurLevelScore() const;
  int GetNextLevelScore() const;
  int GetLevelScoreByLevel(int lvl) const;
  int GetUnitBlockScoreByCurScore(int score) const;
  static int GetSpecialScoreTimesBySpecialType(int specialType);

  // ---- Balance tables ----
  const BoardTables& Tables() const;
  const std::shared_ptr<const BoardTables>& SharedTables() const { return _tables; }
  void SetTables(std::shared_ptr<const BoardTables> tables) { _tables = std::move(tables); }
  // Selects the length row for the given number of slides in the game.
  void UpdateLengthRate(int slideNumber);
  const std::optional<LengthRateItem>& GetCurLengthRate() const { return _curLengthRate; }
  void SetCurLengthRate(std::optional<LengthRateItem> row) { _curLengthRate = row; }

  // ---- Next rows ----
  // An ordinary row; counters gets the blocks it generates and the bronze
  // and gold schedule, ready is what waits to enter (a queued gold block
  // holds back another one).
  RowList GetNextBlocksData(RowCounters& counters, const ReadyRows& ready);
  // A row whose single gap lies under a short block of the bottom row, so it
  // completes itself when it enters; an ordinary row when no block fits.
  RowList GetNextBlocksDataCanClear(RowCounters& counters, const ReadyRows& ready);
  // The short blocks of the bottom row that a can-clear row can be made for.
  std::vector<int> CanClearCandidates() const;
  int GetRandomLength() const;
  // The row count to which rises top the board up.
  int GetMaxHangNumByScore(int score, const GuideProgress& guide) const;
  // Bronze and gold schedule: 0 for no, otherwise the new "last" count.
  static int ShouldSpecial(int rangeStart, int rangeEnd, int intervalNum, int curTotalCount, int lastNum);
  // How many can-clear rows to give now; 0 for none.
  int CheckSpecialProtect(int bestScore, int slideNumber) const;
  // A gold block is on the board or waits to enter.
  bool BlocksHaveSpecialGold(const ReadyRows& ready) const;

  // ---- Ice and stone ----
  // Freezes blocks when due at this score: the posIndex values frozen now
  // (possibly none of them), or nullopt when nothing was due.
  std::optional<std::vector<int>> GetIceBlocks(int curScore);
  void SetIceRandomRate(const LevelItem& levelData);
  bool IceRatesFilled() const { return _iceRandomRate.has_value(); }
  // [blocks to freeze, cumulative percentage] per row, once filled.
  const std::optional<std::array<std::array<int, 2>, 3>>& GetIceRandomRate() const { return _iceRandomRate; }
  int GetCurIceCount() const;
  // Turns one block into stone when due; stoneCountGenerate counts it.
  std::optional<std::vector<int>> GetStoneBlocks(int curScore, const ReadyRows& ready, int& stoneCountGenerate);
  bool BlockHaveStone(const ReadyRows& ready) const;
  int CurStoneHang() const { return _curStoneHang; }
  void SetCurStoneHang(int rows) { _curStoneHang = rows; }

  // ---- Rainbow, bronze and gold blocks ----
  // The blocks that touch a cleared special block from above or below, in
  // search order (read from the board after the clear).
  std::vector<int> GetSpecialEdgeBlocks(const CellRecord& specialData) const;
  // Rainbow: clears the edge blocks (frozen ones lose their ice instead).
  std::vector<int> ClearSpecialEdgeBlocks(const CellRecord& specialData);
  // Bronze: splits the edge blocks in two; newBlocks gets both pieces of each
  // split block (left first), edgeToNew one [old head, right piece] pair.
  std::vector<int> SplitSpecialEdgeBlocks(const CellRecord& specialData, std::vector<CellRecord>& newBlocks,
                                          std::vector<std::array<int, 2>>& edgeToNew);
  // Sets off the special blocks of a clear, and the special blocks those
  // clear in turn, until none is left.
  SpecialClear ResolveSpecialBlocks(const std::vector<CellRecord>& clearSpecialBlocks);
  int GetSpecialGoldEffType();
  // Draws the effect of a cleared gold block and applies it.
  GoldEffect ApplySpecialGoldEffect();
  // Gold colour clear; none when the board holds no plain block.
  std::optional<std::vector<int>> ClearColorBlocks();
  // Turns the lowest gold block into a plain one; its posIndex, or -1.
  int ChangeGoldToCommon();

  // ---- Scoring a clear ----
  // What the clear that turned beforeClear into this board is worth: the
  // cleared rows' blocks, then the rainbow and gold colour clears, each
  // block as it was when it left (a frozen one, still here, as it is now).
  // special and gold are what the clear's special blocks did.
  ClearScore ScoreClear(const Board& beforeClear, const SpecialClear& special, const GoldEffect& gold,
                        const ClearScoreInput& input) const;

  // ---- Split blocks ----
  int GetB421Block() const;
  // Splits the length-4 block whose head is at posIndex into single cells;
  // none when no length-4 block has its head there.
  std::optional<std::array<CellRecord, 4>> ChangeB421(int posIndex);
  // newBlocks holds each piece in the slot of its head, empty records
  // elsewhere.
  void ChangeB43221(std::array<bool, kBoardCells>& delBlocks, BoardData& newBlocks);
  void SplitB421(std::vector<int>& clearBlocks, std::vector<CellRecord>& newBlocks,
                 std::vector<std::vector<int>>& edgeToNew);

 private:
  static int FloorHang(int posIndex);
  const CellRecord& At(int pos) const { return _blocksData[static_cast<std::size_t>(pos)]; }
  CellRecord& At(int pos) { return _blocksData[static_cast<std::size_t>(pos)]; }
  // Moves the block in slot `from` by `delta` cells, identity and all, and
  // rebuilds the map (in step: only the cells it leaves and enters).
  void Shift(int from, int delta);
  void ClearOrThaw(int pos);
  // ClearSpecialEdgeBlocks that also hands out what each cleared block was.
  std::vector<int> ClearEdges(const CellRecord& specialData, std::map<int, CellRecord>& cleared);
  void SplitBronze(SpecialClear& result, const CellRecord& bronze, int key);
  std::vector<CellRecord> SplitIntoSingles(int pos);
  int LengthAt(int pos) const { return HaveBlock(pos) ? At(pos)[Key::Length] : 0; }
  void ParseSpecialSchedules();

  BoardData _blocksData{};
  BoardMap _blocksMap{};
  bool _mapInStep = true;  // the map is what UpdateMap would make of the cells
  std::array<BlockId, kBoardCells> _ids{};
  BlockId _lastId = 0;

  int _curLevel = 1;
  std::optional<LengthRateItem> _curLengthRate;
  int _blockSpecialHangCount = 0;
  int _specialBronzeRangeStart = 0, _specialBronzeRangeEnd = 0, _specialBronzeInterval = 0;
  int _specialGoldRangeStart = 0, _specialGoldRangeEnd = 0, _specialGoldInterval = 0;
  bool _parsedSpecialBlockRandomString = false;
  std::optional<std::array<int, 3>> _specialGoldEffRandomRate;  // made at the first gold effect
  // [blocks to freeze, cumulative percentage] x 3; unfilled until a level
  // row's ice settings apply in the game.
  std::optional<std::array<std::array<int, 2>, 3>> _iceRandomRate;
  int _iceStep = 0;
  std::optional<LevelItem> _iceSettings;  // the level row whose ice settings apply
  int _curStoneHang = 0;
  std::shared_ptr<const BoardTables> _tables;
};

}  // namespace gemglide

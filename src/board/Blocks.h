// Blocks: the one board of the game and every rule that changes it.
//
// A static class, as its callers expect (Blocks::MoveBlock(...)): all state
// lives in one BlocksState for the life of the process, so a test can put the
// whole model back to its start-up state with ResetState(). The board is two
// arrays indexed by posIndex = hang * 8 + lie (hang 0 is the bottom row):
// the cell records, kept in the head cell of each block only, and a derived
// coverage map rebuilt by UpdateMap. Queries accept any integer and answer
// false or none outside the board; they never fail.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BlocksTip.h"
#include "board/CellRecord.h"
#include "board/Vec3.h"
#include "data/DataJson.h"
#include "data/TaskResult.h"

namespace gemglide {

constexpr int kBoardCells = 80;

using BoardData = std::array<Record, kBoardCells>;
using BoardMap = std::array<int, kBoardCells>;
// [column offset, row offset, head posIndex before the move]
using MoveData = std::array<int, 3>;
// [-rows fallen, head posIndex before the fall]
using FallEntry = std::array<int, 2>;

// Everything the board model remembers, with its class-initialisation values.
struct BlocksState {
  BoardData blocksData{};  // 80 null slots until the first ResetData
  BoardMap blocksMap{};
  int curLevel = 1;
  int difficulty = 0;
  std::optional<LengthRate> lengthRate;
  std::optional<LengthRateItem> curLengthRate;
  std::optional<Level> levelData;
  std::optional<HangNumByScore> hangNumByScore;
  std::optional<UnitScore> unitScore;
  std::optional<SP> sp;
  std::optional<SPC> spc;
  int loadNum = 0;
  int blockSpecialHangCount = 0;
  int specialBronzeRangeStart = 0, specialBronzeRangeEnd = 0, specialBronzeInterval = 0;
  int specialGoldRangeStart = 0, specialGoldRangeEnd = 0, specialGoldInterval = 0;
  bool parsedSpecialBlockRandomString = false;
  std::vector<int> specialGoldEffRandomRate;  // empty until the first gold effect
  std::array<std::vector<int>, 3> iceRandomRate{};  // three unfilled rows
  int iceStep = 0;
  std::optional<LevelItem> iceSettings;  // the level row whose ice settings apply
  int curStoneHang = 0;
  std::vector<RowList> guideBlocks;  // empty until the guided game builds it
  std::shared_ptr<BlocksTip> blocksTip;
  bool spcConverted = false;  // help-size weights turned into percentages
};

class Blocks {
 public:
  using Key = BlockKey;
  using Color = BlockColor;
  using Special = BlockSpecial;
  using SpecialGoldEffType = ::gemglide::SpecialGoldEffType;

  // ---- Coordinates ----
  static int GetHangByPos(int posIndex);
  static int GetLieByPos(int posIndex);
  // Lower-left corner of the cell in the board layer.
  static Vec3 GetLocalPosByPosIndex(int posIndex);

  // ---- Queries (any index; outside the board answers false or none) ----
  static bool IsEmpty(int index);
  static bool HaveBlock(int posIndex);
  static bool HaveSpecial(int posIndex);
  static bool HaveIce(int posIndex);
  static bool IsIce(int posIndex);
  static Record GetBlockDataByIndex(int index);
  static BoardData& GetBlocksData();
  static const BoardMap& GetBlocksMap();
  // [leftmost lie, rightmost lie] where the block's head can stand after a slide.
  static std::array<int, 2> GetEdgeIndex(const CellRecord& blockData);

  // ---- Updates (never rebuild the map) ----
  static void SetBlockDataByIndex(int index, Record data);
  static void ClearBlockDataByIndex(int index);

  // ---- Whole board ----
  static void UpdateMap();
  static void SetBlocksData(BoardData data);
  static void ResetData();
  // Removes from a restored board the special kinds and ice that are
  // switched off.
  static BoardData& CheckSpecialBlockSwitch();

  // ---- Board JSON form: 80 arrays of six integers, no white space ----
  static std::string ToJson(const BoardData& data);
  // nullopt (with *error set) unless the text is exactly that form.
  static std::optional<BoardData> FromJson(const std::string& text, std::string* error = nullptr);
  // Writes the board's JSON form under "BLOCKS_DATA"; flushing the store is
  // the caller's business.
  static void SaveBlocksData();

  // ---- Sliding, falling, clearing and rising ----
  static void MoveBlock(const MoveData& moveData);
  static std::vector<FallEntry> DownBlocks();
  static bool ClearBlocks(std::vector<int>& clearHang, std::vector<Record>& clearSpecialBlocks);
  static void UpBlocks();
  static void AddBlocks(const RowList& blocksData);
  static int GetHangNum();
  static bool IsDangerous();

  // ---- Levels and unit scores ----
  static int CurLevel();
  static int UpdateLevelByScore(int score);
  static int GetCurLevelScore();
  static int GetNextLevelScore();
  static int GetLevelScoreByLevel(int lvl);
  static int GetUnitBlockScoreByCurScore(int score);
  static int GetSpecialScoreTimesBySpecialType(int specialType);

  // ---- Balance tables ----
  // Loads the six tables the board needs; completes once all have arrived
  // (in any order), then creates the hint solver and empties the board. The
  // first failing load's error is reported and the board is left as it was.
  static void InitData(TaskCallback done);
  static void UpdateDifficulty(int difficulty, TaskCallback done);
  static void UpdateLevelData(int level, TaskCallback done);
  static void UpdateSpecialProtect(int specialProtectLevel, TaskCallback done);
  static int GetDifficulty();
  // Turns the length table's weights into cumulative percentages.
  static void ParseLengthRate();
  // Selects the length row for the given number of slides in the game.
  static void UpdateLengthRate(int slideNumber);

  static const std::optional<LengthRate>& GetLengthRate();
  static const std::optional<LengthRateItem>& GetCurLengthRate();
  static const std::optional<Level>& GetLevelData();
  static const std::optional<HangNumByScore>& GetHangNumByScoreTable();
  static const std::optional<UnitScore>& GetUnitScoreTable();
  static const std::optional<SP>& GetSpTable();
  static const std::optional<SPC>& GetSpcTable();

  // ---- Next rows ----
  // An ordinary row, or the next scripted row during the guided game.
  static RowList GetNextBlocksData();
  // A row whose single gap lies under a short block of the bottom row, so it
  // completes itself when it enters; an ordinary row when no block fits.
  static RowList GetNextBlocksDataCanClear();
  static int GetRandomLength();
  // The row count to which rises top the board up.
  static int GetMaxHangNumByScore(int score);
  // Bronze and gold schedule: 0 for no, otherwise the new "last" count.
  static int ShouldSpecial(int rangeStart, int rangeEnd, int intervalNum, int curTotalCount, int lastNum);
  // How many can-clear rows to give now; 0 for none.
  static int CheckSpecialProtect();

  // ---- Ice and stone ----
  // Freezes blocks when due: the posIndex values frozen now (possibly none
  // of them), or nullopt when nothing was due.
  static std::optional<std::vector<int>> GetIceBlocks();
  static void SetIceRandomRate(const LevelItem& levelData);
  static int GetCurIceCount();
  // Turns one block into stone when due.
  static std::optional<std::vector<int>> GetStoneBlocks();
  static bool BlockHaveStone();

  // ---- Guided first game ----
  static void GenerateGuideBlocks();
  static const std::vector<RowList>& GetGuideBlocks();

  // ---- Rainbow, bronze and gold blocks ----
  // The blocks that touch a cleared special block from above or below, in
  // search order (read from the board after the clear).
  static std::vector<int> GetSpecialEdgeBlocks(const CellRecord& specialData);
  // Rainbow: clears the edge blocks (frozen ones lose their ice instead).
  static std::vector<int> ClearSpecialEdgeBlocks(const CellRecord& specialData);
  // Bronze: splits the edge blocks in two; newBlocks gets both pieces of each
  // split block (left first), edgeToNew one [old head, right piece] pair.
  static std::vector<int> SplitSpecialEdgeBlocks(const CellRecord& specialData, std::vector<Record>& newBlocks,
                                                 std::vector<std::array<int, 2>>& edgeToNew);
  static int GetSpecialGoldEffType();
  // Gold colour clear; none when the board holds no plain block.
  static std::optional<std::vector<int>> ClearColorBlocks();
  // Turns the lowest gold block into a plain one; its posIndex, or -1.
  static int ChangeGoldToCommon();

  // ---- Split blocks ----
  static int GetB421Block();
  // Splits the length-4 block whose head is at posIndex into single cells;
  // none when no length-4 block has its head there.
  static std::optional<std::array<Record, 4>> ChangeB421(int posIndex);
  static void ChangeB43221(std::array<bool, kBoardCells>& delBlocks, BoardData& newBlocks);
  static void SplitB421(std::vector<int>& clearBlocks, std::vector<Record>& newBlocks,
                        std::vector<std::vector<int>>& edgeToNew);

  // ---- Clear hints ----
  static std::optional<MoveData> GetClearTip();
  // Pos of the gold block that the slide would clear, or -1.
  static int CheckGoldWillClear(const MoveData& moveData);
  // A gold block is on the board or waits in the ready queue.
  static bool BlocksHaveSpecialGold();

  // The whole state, for the rules that live in other files of this folder.
  static BlocksState& State();
  // Back to class-initialisation values, for tests.
  static void ResetState();
};

}  // namespace gemglide

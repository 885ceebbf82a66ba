// Blocks: the game's current board and its balance tables, behind the
// static operations the rest of the game calls (Blocks::MoveBlock(...)).
//
// Every operation delegates to the current Board (Current()); the rules
// live there, as functions of a board and of explicit inputs. Where a rule
// needs the player's side of things (the score, the best score, the guide
// step, the rows waiting in the ready queue, the per-game counters it
// advances), the static operation reads them here and hands them over, so
// the Board itself never reaches into the profile. Storing the board is the
// caller's business: the board knows its JSON form, not the store.
//
// Besides the board, Blocks keeps what belongs to the process rather than to
// a board: the loading of the tables, the difficulty, the script of the
// guided game and the hint solver.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BlocksTip.h"
#include "board/Board.h"
#include "board/CellRecord.h"
#include "board/Vec3.h"
#include "data/DataJson.h"
#include "data/TaskResult.h"

namespace gemglide {

// What Blocks remembers besides the board, with its class-initialisation
// values.
struct BlocksState {
  Board board;
  int difficulty = 0;
  int loadNum = 0;
  std::vector<RowList> guideBlocks;  // empty until the guided game builds it
  std::shared_ptr<BlocksTip> blocksTip;
  std::optional<int> helpBestScore;  // what the help decision takes for the best score
};

class Blocks {
 public:
  using Key = BlockKey;
  using Color = BlockColor;
  using Special = BlockSpecial;
  using SpecialGoldEffType = ::gemglide::SpecialGoldEffType;

  // The board every operation works on.
  static Board& Current();

  // ---- Coordinates ----
  static int GetHangByPos(int posIndex) { return Board::GetHangByPos(posIndex); }
  static int GetLieByPos(int posIndex) { return Board::GetLieByPos(posIndex); }
  // Lower-left corner of the cell in the board layer.
  static Vec3 GetLocalPosByPosIndex(int posIndex) { return Board::GetLocalPosByPosIndex(posIndex); }

  // ---- Queries (any index; outside the board answers false or none) ----
  static bool IsEmpty(int index) { return Current().IsEmpty(index); }
  static bool HaveBlock(int posIndex) { return Current().HaveBlock(posIndex); }
  static bool HaveSpecial(int posIndex) { return Current().HaveSpecial(posIndex); }
  static bool HaveIce(int posIndex) { return Current().HaveIce(posIndex); }
  static bool IsIce(int posIndex) { return Current().IsIce(posIndex); }
  // The record of the block whose head is at index, in the board; null when
  // no block has its head there.
  static CellRecord* GetBlockDataByIndex(int index) { return Current().GetBlockDataByIndex(index); }
  static const BoardData& GetBlocksData() { return std::as_const(Current()).GetBlocksData(); }
  static const BoardMap& GetBlocksMap() { return Current().GetBlocksMap(); }
  static BlockId GetBlockId(int posIndex) { return Current().GetBlockId(posIndex); }
  // [leftmost lie, rightmost lie] where the block's head can stand after a slide.
  static std::array<int, 2> GetEdgeIndex(const CellRecord& blockData) { return Current().GetEdgeIndex(blockData); }

  // ---- Updates (never rebuild the map) ----
  static void SetBlockDataByIndex(int index, const CellRecord& data) { Current().SetBlockDataByIndex(index, data); }
  static void ClearBlockDataByIndex(int index) { Current().ClearBlockDataByIndex(index); }

  // ---- Whole board ----
  static void UpdateMap() { Current().UpdateMap(); }
  static void SetBlocksData(const BoardData& data) { Current().SetBlocksData(data); }
  static void ResetData() { Current().ResetData(); }
  // Removes from a restored board the special kinds and ice that are
  // switched off.
  static const BoardData& CheckSpecialBlockSwitch() { return Current().CheckSpecialBlockSwitch(); }

  // ---- Board JSON form: 80 arrays of six integers, no white space ----
  static std::string ToJson(const BoardData& data) { return Board::ToJson(data); }
  // nullopt (with *error set) unless the text is exactly that form.
  static std::optional<BoardData> FromJson(const std::string& text, std::string* error = nullptr) {
    return Board::FromJson(text, error);
  }

  // ---- Sliding, falling, clearing and rising ----
  static void MoveBlock(const MoveData& moveData) { Current().MoveBlock(moveData); }
  static std::vector<FallEntry> DownBlocks() { return Current().DownBlocks(); }
  static bool ClearBlocks(std::vector<int>& clearHang, std::vector<CellRecord>& clearSpecialBlocks) {
    return Current().ClearBlocks(clearHang, clearSpecialBlocks);
  }
  static void UpBlocks() { Current().UpBlocks(); }
  static void AddBlocks(const RowList& blocksData) { Current().AddBlocks(blocksData); }
  static int GetHangNum() { return Current().GetHangNum(); }
  static bool IsDangerous() { return Current().IsDangerous(); }

  // ---- Levels and unit scores ----
  static int CurLevel() { return Current().CurLevel(); }
  static int UpdateLevelByScore(int score) { return Current().UpdateLevelByScore(score); }
  static int GetCurLevelScore() { return Current().GetCurLevelScore(); }
  static int GetNextLevelScore() { return Current().GetNextLevelScore(); }
  static int GetLevelScoreByLevel(int lvl) { return Current().GetLevelScoreByLevel(lvl); }
  static int GetUnitBlockScoreByCurScore(int score) { return Current().GetUnitBlockScoreByCurScore(score); }
  static int GetSpecialScoreTimesBySpecialType(int specialType) {
    return Board::GetSpecialScoreTimesBySpecialType(specialType);
  }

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
  static void UpdateLengthRate(int slideNumber) { Current().UpdateLengthRate(slideNumber); }
  // Replaces the current board's tables by a changed copy.
  static void UpdateTables(const std::function<void(BoardTables&)>& change);

  static const std::optional<LengthRate>& GetLengthRate() { return Current().Tables().lengthRate; }
  static const std::optional<LengthRateItem>& GetCurLengthRate() { return Current().GetCurLengthRate(); }
  static const std::optional<Level>& GetLevelData() { return Current().Tables().levelData; }
  static const std::optional<HangNumByScore>& GetHangNumByScoreTable() { return Current().Tables().hangNumByScore; }
  static const std::optional<UnitScore>& GetUnitScoreTable() { return Current().Tables().unitScore; }
  static const std::optional<SP>& GetSpTable() { return Current().Tables().sp; }
  static const std::optional<SPC>& GetSpcTable() { return Current().Tables().spc; }

  // ---- Next rows ----
  // An ordinary row, or the next scripted row during the guided game.
  static RowList GetNextBlocksData();
  // A row whose single gap lies under a short block of the bottom row, so it
  // completes itself when it enters; an ordinary row when no block fits.
  static RowList GetNextBlocksDataCanClear();
  static int GetRandomLength() { return Current().GetRandomLength(); }
  // The row count to which rises top the board up.
  static int GetMaxHangNumByScore(int score);
  // Bronze and gold schedule: 0 for no, otherwise the new "last" count.
  static int ShouldSpecial(int rangeStart, int rangeEnd, int intervalNum, int curTotalCount, int lastNum) {
    return Board::ShouldSpecial(rangeStart, rangeEnd, intervalNum, curTotalCount, lastNum);
  }
  // How many can-clear rows to give now; 0 for none.
  static int CheckSpecialProtect();
  // The best score the help decision goes by: the player's own unless one
  // is set, as a game that must be the same for every player sets it.
  static void SetHelpBestScore(std::optional<int> score) { State().helpBestScore = score; }

  // ---- Ice and stone ----
  // Freezes blocks when due: the posIndex values frozen now (possibly none
  // of them), or nullopt when nothing was due.
  static std::optional<std::vector<int>> GetIceBlocks();
  static void SetIceRandomRate(const LevelItem& levelData) { Current().SetIceRandomRate(levelData); }
  static int GetCurIceCount() { return Current().GetCurIceCount(); }
  // Turns one block into stone when due.
  static std::optional<std::vector<int>> GetStoneBlocks();
  static bool BlockHaveStone();

  // ---- Guided first game ----
  static void GenerateGuideBlocks();
  static const std::vector<RowList>& GetGuideBlocks();

  // ---- Rainbow, bronze and gold blocks ----
  // The blocks that touch a cleared special block from above or below, in
  // search order (read from the board after the clear).
  static std::vector<int> GetSpecialEdgeBlocks(const CellRecord& specialData) {
    return Current().GetSpecialEdgeBlocks(specialData);
  }
  // Rainbow: clears the edge blocks (frozen ones lose their ice instead).
  static std::vector<int> ClearSpecialEdgeBlocks(const CellRecord& specialData) {
    return Current().ClearSpecialEdgeBlocks(specialData);
  }
  // Bronze: splits the edge blocks in two; newBlocks gets both pieces of each
  // split block (left first), edgeToNew one [old head, right piece] pair.
  static std::vector<int> SplitSpecialEdgeBlocks(const CellRecord& specialData, std::vector<CellRecord>& newBlocks,
                                                 std::vector<std::array<int, 2>>& edgeToNew) {
    return Current().SplitSpecialEdgeBlocks(specialData, newBlocks, edgeToNew);
  }
  // The special blocks of a clear take effect, chain included.
  static SpecialClear ResolveSpecialBlocks(const std::vector<CellRecord>& clearSpecialBlocks) {
    return Current().ResolveSpecialBlocks(clearSpecialBlocks);
  }
  static int GetSpecialGoldEffType() { return Current().GetSpecialGoldEffType(); }
  // The effect of a cleared gold block, drawn and applied.
  static GoldEffect ApplySpecialGoldEffect() { return Current().ApplySpecialGoldEffect(); }
  // Gold colour clear; none when the board holds no plain block.
  static std::optional<std::vector<int>> ClearColorBlocks() { return Current().ClearColorBlocks(); }
  // Turns the lowest gold block into a plain one; its posIndex, or -1.
  static int ChangeGoldToCommon() { return Current().ChangeGoldToCommon(); }

  // ---- Split blocks ----
  static int GetB421Block() { return Current().GetB421Block(); }
  // Splits the length-4 block whose head is at posIndex into single cells;
  // none when no length-4 block has its head there.
  static std::optional<std::array<CellRecord, 4>> ChangeB421(int posIndex) { return Current().ChangeB421(posIndex); }
  static void ChangeB43221(std::array<bool, kBoardCells>& delBlocks, BoardData& newBlocks) {
    Current().ChangeB43221(delBlocks, newBlocks);
  }
  static void SplitB421(std::vector<int>& clearBlocks, std::vector<CellRecord>& newBlocks,
                        std::vector<std::vector<int>>& edgeToNew) {
    Current().SplitB421(clearBlocks, newBlocks, edgeToNew);
  }

  // ---- Clear hints ----
  static std::optional<MoveData> GetClearTip();
  // Pos of the gold block that the slide would clear, or -1.
  static int CheckGoldWillClear(const MoveData& moveData);
  // A gold block is on the board or waits in the ready queue.
  static bool BlocksHaveSpecialGold();

  // The whole state, for the loaders and for tests.
  static BlocksState& State();
  // Back to class-initialisation values.
  static void ResetState();
};

}  // namespace gemglide

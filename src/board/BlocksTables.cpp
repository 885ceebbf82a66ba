// The board model's balance tables: the start-up load and the loads that
// change difficulty, level table and help table.
#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/JsonParse.h"

namespace gemglide {

namespace {

constexpr int kInitLoads = 6;

// Loads a table by key; on success `store` keeps it, then `done` reports.
template <typename T, typename Store>
void LoadTable(const std::string& key, Store store, TaskCallback done) {
  JsonParse::GetDataFromPath<T>(key, [store = std::move(store), done = std::move(done)](LoadResult<T> result) {
    if (!result.ok()) {
      done(TaskResult::Failure(result.error));
      return;
    }
    store(std::move(*result.value));
    done(TaskResult::Success());
  });
}

}  // namespace

void Blocks::InitData(TaskCallback done) {
  // Counts the loads still out and keeps every error, so that one message
  // lists all the tables that failed.
  struct Pending {
    int remaining = kInitLoads;
    std::string errors;
    TaskCallback done;
  };
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);
  TaskCallback finished = [pending](const TaskResult& result) {
    if (result.ok) {
      ++State().loadNum;
    } else {
      if (!pending->errors.empty()) pending->errors += "\n";
      pending->errors += result.error;
    }
    if (--pending->remaining > 0) return;
    if (!pending->errors.empty()) {
      pending->done(TaskResult::Failure(pending->errors));
      return;
    }
    State().blocksTip = std::make_shared<BlocksTip>();
    ResetData();
    pending->done(TaskResult::Success());
  };

  LoadTable<HangNumByScore>(
      "data_hangNumByScore", [](HangNumByScore t) { UpdateTables([&](BoardTables& s) { s.hangNumByScore = std::move(t); }); },
      finished);
  LoadTable<UnitScore>(
      "data_unitScore", [](UnitScore t) { UpdateTables([&](BoardTables& s) { s.unitScore = std::move(t); }); }, finished);
  // The help sizes ship as weights; the rules draw against percentages.
  LoadTable<SPC>(
      "data_SPC_rate",
      [](SPC t) { UpdateTables([&](BoardTables& s) { s.spc = BoardTables::HelpSizePercentages(std::move(t)); }); },
      finished);
  UpdateDifficulty(Constant::DifficultyLevel, finished);
  UpdateLevelData(1, finished);
  UpdateSpecialProtect(1, finished);
}

void Blocks::UpdateDifficulty(int difficulty, TaskCallback done) {
  State().difficulty = difficulty;
  LoadTable<LengthRate>(
      "data_length_" + std::to_string(difficulty),
      [](LengthRate t) {
        UpdateTables([&](BoardTables& s) { s.lengthRate = std::move(t); });
        ParseLengthRate();
      },
      std::move(done));
}

void Blocks::UpdateLevelData(int level, TaskCallback done) {
  LoadTable<Level>("data_level_" + std::to_string(level), [](Level t) { UpdateTables([&](BoardTables& s) { s.levelData = std::move(t); }); },
                   std::move(done));
}

void Blocks::UpdateSpecialProtect(int specialProtectLevel, TaskCallback done) {
  LoadTable<SP>("data_SP_D_" + std::to_string(specialProtectLevel), [](SP t) { UpdateTables([&](BoardTables& s) { s.sp = std::move(t); }); },
                std::move(done));
}

int Blocks::GetDifficulty() { return State().difficulty; }

void Blocks::ParseLengthRate() {
  if (!GetLengthRate()) return;
  UpdateTables([](BoardTables& s) { BoardTables::ParseLengthRate(*s.lengthRate); });
}

void Blocks::UpdateTables(const std::function<void(BoardTables&)>& change) {
  Board& board = Current();
  auto tables = std::make_shared<BoardTables>(board.Tables());
  change(*tables);
  board.SetTables(std::move(tables));
}

}  // namespace gemglide

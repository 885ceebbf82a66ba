// The board model's balance tables: the start-up load and the loads that
// change difficulty, level table and help table.
#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/JsonParse.h"
#include "data/Tools.h"

namespace gemglide {

namespace {

constexpr int kInitLoads = 6;
constexpr float kPercent = 100.0f;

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

  LoadTable<HangNumByScore>("data_hangNumByScore", [](HangNumByScore t) { State().hangNumByScore = std::move(t); },
                            finished);
  LoadTable<UnitScore>("data_unitScore", [](UnitScore t) { State().unitScore = std::move(t); }, finished);
  LoadTable<SPC>("data_SPC_rate", [](SPC t) { State().spc = std::move(t); }, finished);
  UpdateDifficulty(Constant::DifficultyLevel, finished);
  UpdateLevelData(1, finished);
  UpdateSpecialProtect(1, finished);
}

void Blocks::UpdateDifficulty(int difficulty, TaskCallback done) {
  State().difficulty = difficulty;
  LoadTable<LengthRate>(
      "data_length_" + std::to_string(difficulty),
      [](LengthRate t) {
        State().lengthRate = std::move(t);
        ParseLengthRate();
      },
      std::move(done));
}

void Blocks::UpdateLevelData(int level, TaskCallback done) {
  LoadTable<Level>("data_level_" + std::to_string(level), [](Level t) { State().levelData = std::move(t); },
                   std::move(done));
}

void Blocks::UpdateSpecialProtect(int specialProtectLevel, TaskCallback done) {
  LoadTable<SP>("data_SP_D_" + std::to_string(specialProtectLevel), [](SP t) { State().sp = std::move(t); },
                std::move(done));
}

int Blocks::GetDifficulty() { return State().difficulty; }

void Blocks::ParseLengthRate() {
  auto& table = State().lengthRate;
  if (!table) return;
  for (LengthRateItem& row : table->data) {
    const float total = static_cast<float>(row.rate_1) + row.rate_2 + row.rate_3 + row.rate_4;
    const int r1 = row.rate_1, r2 = row.rate_2, r3 = row.rate_3;
    row.rate_1 = Tools::ChinaRound(r1 / total * kPercent);
    row.rate_2 = Tools::ChinaRound((r1 + r2) / total * kPercent);
    row.rate_3 = Tools::ChinaRound((r1 + r2 + r3) / total * kPercent);
    row.rate_4 = static_cast<int>(kPercent);
  }
}

void Blocks::UpdateLengthRate(int slideNumber) {
  const auto& table = State().lengthRate;
  if (!table) return;
  if (const LengthRateItem* row = FindByThreshold(table->data, &LengthRateItem::score_min, slideNumber)) {
    State().curLengthRate = *row;
  }
}

const std::optional<LengthRate>& Blocks::GetLengthRate() { return State().lengthRate; }
const std::optional<LengthRateItem>& Blocks::GetCurLengthRate() { return State().curLengthRate; }
const std::optional<Level>& Blocks::GetLevelData() { return State().levelData; }
const std::optional<HangNumByScore>& Blocks::GetHangNumByScoreTable() { return State().hangNumByScore; }
const std::optional<UnitScore>& Blocks::GetUnitScoreTable() { return State().unitScore; }
const std::optional<SP>& Blocks::GetSpTable() { return State().sp; }
const std::optional<SPC>& Blocks::GetSpcTable() { return State().spc; }

}  // namespace gemglide

/*
 * Loads six threshold tables one after another into one process-wide state and answers percent
 * lookups from it. LoadData nests each LoadOne call in the continuation of the one before, so a
 * finished table starts the next, and the last one runs finish, which hands the collected errors
 * to done. The lookups go through Percent and read that same state, so each answers 0 until its
 * own table is there.
 */
#include "profile/Achievement.h"

#include <memory>

#include "data/JsonParse.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// The member pointer picks the threshold column, so one template serves six tables whose row types
// and column names differ.
template <typename Table, typename Item>
int Percent(const std::optional<Table>& table, int Item::*threshold, int value) {
  if (!table) return 0;
  const Item* row = FindByThreshold(table->data, threshold, value);
  return row ? row->percent : 0;
}

// One step of the chain: loads `key` into `slot` unless it is there, then
// runs `next` with the outcome so far.
template <typename Table>
void LoadOne(const char* key, std::optional<Table>& slot, std::shared_ptr<std::string> errors,
             std::function<void()> next) {
  if (slot) {
    next();
    return;
  }
  // The slot is captured by reference, which holds because it lives in the static state; errors
  // and next are copied so that they outlive this call if the callback runs later.
  JsonParse::GetDataFromPath<Table>(key, [&slot, errors, next](LoadResult<Table> result) {
    if (result.ok()) {
      slot = std::move(result.value);
    } else {
      if (!errors->empty()) *errors += "\n";
      *errors += result.error;
    }
    // Runs after a failure as well, so one bad table does not keep the later ones from loading;
    // its empty slot makes the next LoadData try it again.
    next();
  });
}

}  // namespace

AchievementState& Achievement::State() {
  static AchievementState state;
  return state;
}

void Achievement::ResetState() { State() = AchievementState{}; }

void Achievement::LoadData(TaskCallback done) {
  auto errors = std::make_shared<std::string>();
  auto finish = [errors, done] { done(errors->empty() ? TaskResult::Success() : TaskResult::Failure(*errors)); };
  AchievementState& s = State();
  LoadOne("data_achievement_removeNumber", s.removeNumberConfig, errors, [&s, errors, finish] {
    LoadOne("data_achievement_iceNumber", s.iceNumberConfig, errors, [&s, errors, finish] {
      LoadOne("data_achievement_dw", s.dieToLifeConfig, errors, [&s, errors, finish] {
        LoadOne("data_achievement_comboNumber", s.comboNumberConfig, errors, [&s, errors, finish] {
          LoadOne("data_achievement_stepScore", s.stepScoreConfig, errors, [&s, errors, finish] {
            LoadOne("data_achievement_skillMoves", s.skillMovesConfig, errors, finish);
          });
        });
      });
    });
  });
}

int Achievement::GetPercentByRemoveNumber(int value) {
  return Percent(State().removeNumberConfig, &AchievementRemoveNumberItem::remove_num, value);
}
int Achievement::GetPercentByIceNumber(int value) {
  return Percent(State().iceNumberConfig, &AchievementIceNumberItem::ice_num, value);
}
int Achievement::GetPercentByDW(int value) { return Percent(State().dieToLifeConfig, &AchievementDWItem::dw_num, value); }
int Achievement::GetPercentByComboNumber(int value) {
  return Percent(State().comboNumberConfig, &AchievementComboNumberItem::combo_num, value);
}
int Achievement::GetPercentByStepScore(int value) {
  return Percent(State().stepScoreConfig, &AchievementStepScoreItem::step_score_num, value);
}
int Achievement::GetPercentBySkillMovesNumber(int value) {
  return Percent(State().skillMovesConfig, &AchievementSkillMovesItem::skill_num, value);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Achievement", [] {
  Achievement::ResetState();
});

}  // namespace gemglide

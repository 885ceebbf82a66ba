/*
 * Keeps the player's progress in memory and mirrors its changes to ManagerLocalData: scores,
 * totals, login days, rating prompts, guide steps, tips, gold and props. InitData fills the state
 * at start-up; after that the getters answer from memory, and the setters change memory and store
 * together. Record-like data is loaded on first use through Ensure and written back whole by its
 * Save function. Apart from UpdatePropNumById, these methods do not flush, so the caller has to
 * save for the writes to become durable.
 */
#include "profile/Player.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <numeric>
#include <string_view>

#include "data/Constant.h"
#include "data/Tools.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"
#include "profile/StoredRanges.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";
constexpr int kTipShown = 1;
constexpr std::int64_t kDayMillis = 86400000;
constexpr int kThreeStars = 3;

// The guided moves of each guide version.
const std::vector<GuideStep> kGuideSteps = {{11, 5}, {8, 2}, {36, 27}, {12, 5}};
const std::vector<GuideStep> kGuideStepsNew = {{11, 5}, {0, 2}, {27, 30}};
// The first scripted row to raise at guide steps 0, 1, 2 and 3; any other
// step has no scripted rows left.
constexpr std::array<int, 4> kGuideHangStart = {0, 1, 3, 7};
constexpr int kNoGuideHang = 100;

// A function-local static is built on first use, so the state is ready even if another file's
// static initialiser asks for it.
PlayerState& S() {
  static PlayerState state;
  return state;
}

// The record in memory, read from its key (or made fresh) the first time.
template <typename T>
T& Ensure(std::optional<T>& slot, const char* key) {
  // The store is read once per slot. Later calls return the copy in memory, so a value written to
  // the key by other means stays unseen until the slot is reset.
  if (!slot) {
    slot = ManagerLocalData::GetTableData<T>(key).value_or(T{});
    // Stored numbers can be out of range even when the JSON parses, so they are clamped before any
    // caller sees them.
    StoredRanges::Clamp(*slot);
  }
  return *slot;
}

RateData& Rate() { return Ensure(S().rateData, StoreKey::Rate); }
LoginData& Login() { return Ensure(S().loginData, StoreKey::Login); }
GuideData& Guide() { return Ensure(S().guideData, StoreKey::Guide); }
PropData& Props() { return Ensure(S().propsData, StoreKey::PropData); }

void SaveRate() { ManagerLocalData::SetTableData(StoreKey::Rate, Rate()); }
void SaveLogin() { ManagerLocalData::SetTableData(StoreKey::Login, Login()); }
void SaveGuide() { ManagerLocalData::SetTableData(StoreKey::Guide, Guide()); }

// A threshold that is not an integer can never be reached.
int ParseThreshold(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number: "100" parses, while "100a", an empty piece or a value too
  // large for int becomes the int maximum.
  if (ec != std::errc() || end != text.data() + text.size()) return std::numeric_limits<int>::max();
  return value;
}

}  // namespace

void Player::InitData() {
  PlayerState& s = S();
  // The current score's key stands for the whole group. Without it these fields keep the values
  // they already have; they are not set back here.
  if (ManagerLocalData::HaveData(StoreKey::ScoreCur)) {
    s.curScore = StoredRanges::Score(ManagerLocalData::GetIntData(StoreKey::ScoreCur), StoreKey::ScoreCur);
    s.bestScore = StoredRanges::Score(ManagerLocalData::GetIntData(StoreKey::ScoreBest), StoreKey::ScoreBest);
    s.newBestStatus = ManagerLocalData::GetStringData(StoreKey::NewBestStatus);
    s.totalRound = StoredRanges::Count(ManagerLocalData::GetIntData(StoreKey::TotalRound), StoreKey::TotalRound);
    s.totalScore = StoredRanges::Count(ManagerLocalData::GetIntData(StoreKey::TotalScore), StoreKey::TotalScore);
    s.secondChanceUsed = ManagerLocalData::GetStringData(StoreKey::SecondChanceUsed);
    s.iceTipData = ManagerLocalData::GetIntData(StoreKey::IceTipGuide);
    s.stoneTipData = ManagerLocalData::GetIntData(StoreKey::StoneTipGuide);
  }
  s.afAdRevenue = ManagerLocalData::GetFloatData(StoreKey::AdRevenue);

  // Emptying the slots first forces the calls below to read the store again, so InitData can be
  // repeated after the store has changed.
  s.rateData.reset();
  s.loginData.reset();
  s.guideData.reset();
  Rate();
  Login();
  // The index is not stored. It is derived from the saved guide step, so a restart in the middle
  // of a step begins that step's rows again.
  s.guideDataNextHangIndex = GetGuideStepHangStartIndex(Guide().step);

  s.propsData.reset();
  // With props switched off the slot stays empty and gold is not read, so GetPropNumById answers 0
  // until something else loads the props.
  if (Constant::PropSwitch) {
    s.gold = StoredRanges::Count(ManagerLocalData::GetIntData(StoreKey::Gold), StoreKey::Gold);
    Props();
  }
}

bool Player::IsBlockMoving() { return S().isBlockMoving; }
void Player::SetBlockMoving(bool moving) { S().isBlockMoving = moving; }
bool Player::UserCanMove() { return S().userCanMove; }
void Player::SetUserCanMove(bool canMove) { S().userCanMove = canMove; }

// ---- Scores and per-game flags ----

void Player::SetCurScore(int score) {
  S().curScore = score;
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, score);
}
int Player::GetCurScore() { return S().curScore; }

void Player::SetBestScore(int score) {
  // The best score only rises; an equal or lower score changes neither memory nor the store.
  if (score <= S().bestScore) return;
  S().bestScore = score;
  ManagerLocalData::SetIntData(StoreKey::ScoreBest, score);
}
int Player::GetBestScore() { return S().bestScore; }

bool Player::IsNewBestStatus() { return S().newBestStatus == kYes; }
void Player::NewBestStatus() {
  S().newBestStatus = kYes;
  ManagerLocalData::SetStringData(StoreKey::NewBestStatus, kYes);
}
void Player::ResetNewBestStatus() {
  S().newBestStatus = kNo;
  ManagerLocalData::SetStringData(StoreKey::NewBestStatus, kNo);
}

bool Player::IsSecondChanceUsed() { return S().secondChanceUsed == kYes; }
void Player::UseSecondChance() {
  S().secondChanceUsed = kYes;
  ManagerLocalData::SetStringData(StoreKey::SecondChanceUsed, kYes);
}
void Player::ResetSecondChanceUsed() {
  S().secondChanceUsed = kNo;
  ManagerLocalData::SetStringData(StoreKey::SecondChanceUsed, kNo);
}

// ---- Rating prompt ----

bool Player::ShouldShowRate() {
  const RateData& rate = Rate();
  const int total = S().totalRound;
  if (rate.rate || rate.count >= Constant::RateMaxCount) return false;
  // Keeps the prompt from appearing twice for the same round total when this is asked again before
  // another round is counted.
  if (rate.count > 0 && !rate.showRound.empty() && total == rate.showRound.back()) return false;
  // Also makes the difference below non-negative, so the remainder test starts at RateRound
  // itself.
  if (total < 1 || total < Constant::RateRound) return false;
  // A zero interval means a single prompt, and returning here avoids a division by zero in the
  // remainder.
  if (Constant::RateDeltaRound == 0) return total == Constant::RateRound;
  // With RateRound 5 and RateDeltaRound 10 the prompt is due at totals 5, 15 and 25: for 15, (15 -
  // 5) % 10 is 0, while 12 leaves 7.
  return (total - Constant::RateRound) % Constant::RateDeltaRound == 0;
}

void Player::AddShowRateCount() {
  RateData& rate = Rate();
  if (rate.count >= Constant::RateMaxCount) return;
  // ShouldShowRate compares the last entry with the current total, so the round is recorded
  // together with the count.
  rate.showRound.push_back(S().totalRound);
  ++rate.count;
  SaveRate();
}

int Player::GetShowRateCount() { return Rate().count; }

void Player::SetAlreadyRate() {
  Rate().rate = true;
  SaveRate();
}

// ---- Totals ----

void Player::AddTotalScore() {
  // Adds the score as it stands now, so this has to run once per game and before the current score
  // is reset.
  S().totalScore += S().curScore;
  ManagerLocalData::SetIntData(StoreKey::TotalScore, S().totalScore);
}
int Player::GetTotalScore() { return S().totalScore; }

void Player::AddTotalRound() {
  ++S().totalRound;
  ManagerLocalData::SetIntData(StoreKey::TotalRound, S().totalRound);
}
int Player::GetTotalRound() { return S().totalRound; }

// ---- Login days and day statistics ----

void Player::AddLoginDay() {
  LoginData& login = Login();
  const std::int64_t now = Tools::GetLocalEpochMillis();
  // -1 marks a record whose first launch has not been counted; the time set here is the base for
  // every later day number.
  if (login.dayNum == -1) {
    login._firstDateTime = now;
    login.dayNum = 0;
  }
  // The day was already counted, so its rounds, steps and best score must not be cleared again.
  if (Tools::IsLocalEpochToday(login.dayTimeStamp)) return;
  login.dayTimeStamp = now;
  // A clock set back before the first launch would give a negative count,
  // and -1 would read as "never counted" and restart the first-launch time;
  // the count starts again from day 0 instead.
  login.dayNum = static_cast<int>(std::max<std::int64_t>(0, (now - login._firstDateTime) / kDayMillis));
  // The statistics below cover one day only, so they restart with it and are stored in the same
  // write as the new day number.
  login.dayRound = 0;
  login.dayStepArr.clear();
  login.dayBestScore = 0;
  SaveLogin();
}

int Player::GetLoginDay() { return Login().dayNum; }
std::int64_t Player::GetFirstOpenAppTime() { return Login()._firstDateTime; }

void Player::AddDayRound() {
  ++Login().dayRound;
  SaveLogin();
}
int Player::GetDayRound() { return Login().dayRound; }

void Player::AddDayStep(int step) {
  Login().dayStepArr.push_back(step);
  SaveLogin();
}

int Player::GetStepAverage() {
  const std::vector<int>& steps = Login().dayStepArr;
  // An empty list would divide by zero below.
  if (steps.empty()) return 0;
  // Summed in 64 bits so that many large step counts cannot overflow an int.
  const std::int64_t sum = std::accumulate(steps.begin(), steps.end(), std::int64_t{0});
  return Tools::ChinaRound(static_cast<float>(sum) / static_cast<float>(steps.size()));
}

void Player::UpdateDayBestScore(int score) {
  LoginData& login = Login();
  if (score <= login.dayBestScore) return;
  login.dayBestScore = score;
  SaveLogin();
}
int Player::GetDayBestScore() { return Login().dayBestScore; }

void Player::UpdateLeftInningTime(float seconds) {
  // Adds to the stored figure; an absent key reads as 0.0f, so the first call simply stores its
  // seconds.
  ManagerLocalData::SetFloatData(StoreKey::LeftInningTime,
                                 ManagerLocalData::GetFloatData(StoreKey::LeftInningTime) + seconds);
}

void Player::UpNewBsetRound() {
  // Depends on the flag set by NewBestStatus, so it has to run before ResetNewBestStatus clears
  // it.
  if (!IsNewBestStatus()) return;
  const int rounds =
      ManagerLocalData::HaveData(StoreKey::NewBestRound)
          ? StoredRanges::Count(ManagerLocalData::GetIntData(StoreKey::NewBestRound), StoreKey::NewBestRound) + 1
          : 1;
  ManagerLocalData::SetIntData(StoreKey::NewBestRound, rounds);
}

// ---- Guided game ----

bool Player::IsInGuide() { return !Guide().end; }
int Player::GetGuideStep() { return Guide().step; }

void Player::CompleteGuide() {
  // Only moves the step on; the guide stays active until GuideEnd finds that no steps are left.
  ++Guide().step;
  SaveGuide();
}

void Player::GuideEnd() {
  const auto& steps = S().guideStepData;
  // The step list is filled by GetGuideStepData, so this does nothing before that has run. With a
  // list of four moves, steps 0 to 3 keep the guide open and step 4 ends it.
  if (!steps || Guide().step < static_cast<int>(steps->size())) return;
  Guide().end = true;
  SaveGuide();
}

std::optional<GuideStep> Player::GetGuideStepData(int step) {
  auto& steps = S().guideStepData;
  // The list is chosen on the first successful call and then kept, so a later change of
  // GuideVersion has no effect until ResetState.
  if (!steps) {
    if (Constant::GuideVersion.empty()) {
      steps = kGuideSteps;
    } else if (Constant::GuideVersion == "new") {
      steps = kGuideStepsNew;
    } else {
      // An unknown version leaves the list unset, so the next call looks at the version again.
      return std::nullopt;
    }
  }
  if (step < 0 || step >= static_cast<int>(steps->size())) return std::nullopt;
  return (*steps)[static_cast<std::size_t>(step)];
}

int Player::GetGuideStepHangStartIndex(int step) {
  // Step 2 gives row 3 and step 3 gives row 7; step 4 or a negative step gives 100.
  if (step < 0 || step >= static_cast<int>(kGuideHangStart.size())) return kNoGuideHang;
  return kGuideHangStart[static_cast<std::size_t>(step)];
}

// Changes memory only; InitData sets the index again from the saved step.
void Player::AddGuideStepNextHangIndex() { ++S().guideDataNextHangIndex; }
int Player::GetGuideNextHangIndex() { return S().guideDataNextHangIndex; }

void Player::SaveGameStatusData() {
  if (Constant::GameStatusData) ManagerLocalData::SetTableData(StoreKey::GameStatus, *Constant::GameStatusData);
}

void Player::LoadGameStatusData() {
  GameStatus status = ManagerLocalData::GetTableData<GameStatus>(StoreKey::GameStatus).value_or(GameStatus{});
  // Applies the range limits before the record is published, so other code does not meet the raw
  // stored numbers.
  StoredRanges::Clamp(status);
  // Publishes a new object, so a pointer taken before this call still refers to the earlier
  // record.
  Constant::GameStatusData = std::make_shared<GameStatus>(status);
}

void Player::LoadGameScores() {
  // As at start-up: "SCORE_CUR" being present gates the others.
  PlayerState& s = S();
  if (!ManagerLocalData::HaveData(StoreKey::ScoreCur)) {
    // Unlike InitData, this clears the fields when the key is absent, so one slot's scores do not
    // carry over into another that has no game. Nothing is written to the store.
    s.curScore = 0;
    s.bestScore = 0;
    s.newBestStatus = kNo;
    s.secondChanceUsed = kNo;
    return;
  }
  s.curScore = StoredRanges::Score(ManagerLocalData::GetIntData(StoreKey::ScoreCur), StoreKey::ScoreCur);
  s.bestScore = StoredRanges::Score(ManagerLocalData::GetIntData(StoreKey::ScoreBest), StoreKey::ScoreBest);
  s.newBestStatus = ManagerLocalData::GetStringData(StoreKey::NewBestStatus);
  s.secondChanceUsed = ManagerLocalData::GetStringData(StoreKey::SecondChanceUsed);
}

void Player::RestoreGameScores(int curScore, bool newBest, bool secondChanceUsed) {
  // The best score is left alone: only the current score and the two flags are put back, each in
  // memory and in the store.
  SetCurScore(curScore);
  if (newBest) {
    S().newBestStatus = kYes;
    ManagerLocalData::SetStringData(StoreKey::NewBestStatus, kYes);
  } else {
    ResetNewBestStatus();
  }
  if (secondChanceUsed) {
    UseSecondChance();
  } else {
    ResetSecondChanceUsed();
  }
}

// ---- Tips ----

void Player::SetAlreadyShowIceTip() {
  S().iceTipData = kTipShown;
  ManagerLocalData::SetIntData(StoreKey::IceTipGuide, kTipShown);
}
// Any value other than 1 counts as not shown, including the 0 that an absent key reads as.
bool Player::ShouldShowIceTip() { return S().iceTipData != kTipShown; }

void Player::SetAlreadyStoneTip() {
  S().stoneTipData = kTipShown;
  ManagerLocalData::SetIntData(StoreKey::StoneTipGuide, kTipShown);
}
bool Player::ShouldShowStoneTip() { return S().stoneTipData != kTipShown; }

int Player::ScoreToStar(int score) {
  std::vector<int> thresholds;
  const std::string_view text = Constant::ScoreToStar;
  std::size_t start = 0;
  // The <= lets the last piece through: find returns npos there, min turns it into the text's
  // size, and start then becomes size + 1, which ends the loop. A trailing comma adds one more,
  // empty piece.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    thresholds.push_back(ParseThreshold(text.substr(start, comma - start)));
    start = comma + 1;
  }
  // Searches from the last threshold down, so the list is expected in ascending order. With
  // "1000,2000,3000" a score of 2500 fails at 3000, passes at 2000 (index 1) and gives 2 stars.
  for (std::size_t i = thresholds.size(); i-- > 0;) {
    if (score >= thresholds[i]) return static_cast<int>(i) + 1;
  }
  return kThreeStars;
}

// ---- Gold and props ----

void Player::SetGold(int gold) {
  S().gold = gold;
  ManagerLocalData::SetIntData(StoreKey::Gold, gold);
}
int Player::GetGold() { return S().gold; }

void Player::UpdatePropNumById(const std::string& propId, int num) {
  // num is the new total for the prop, not a change to it; an unknown id gets a new entry.
  Props().counts[propId] = num;
  ManagerLocalData::SetTableData(StoreKey::PropData, Props());
  // Flushes at once, which also makes other pending writes durable, not just the props.
  ManagerLocalData::SaveData();
}

int Player::GetPropNumById(const std::string& propId) {
  // Looks at the slot directly instead of calling Props(), so a read does not load the record from
  // the store.
  const auto& props = S().propsData;
  if (!props) return 0;
  const auto it = props->counts.find(propId);
  return it == props->counts.end() ? 0 : it->second;
}

void Player::UpdateADRevenue(float /*revenue*/) {}

const PlayerState& Player::State() { return S(); }
// Clears memory only; the stored values remain, and InitData reads them back.
void Player::ResetState() { S() = PlayerState{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Player", [] {
  Player::ResetState();
});

}  // namespace gemglide

/*
 * Forces numbers loaded from the store into fixed ranges, changing the records in place. The Clamp
 * overloads all end in InRange, which does the limiting and logs a warning when it alters a value.
 * The helpers between them adapt it to lists and to the mixed member types of the game status.
 */
#include "profile/StoredRanges.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/Constant.h"
#include "data/Log.h"

namespace gemglide {

namespace {

const char* const kTag = "StoredRanges-------";
// "Never counted" of the login-day counter.
constexpr int kDayNumNever = -1;

// Needs low to be no greater than high, as std::clamp does. With the score limits, -5 becomes 0
// and 2000000000 becomes 1000000000.
template <typename T>
T InRange(T value, T low, T high, const std::string& what) {
  const T clamped = std::clamp(value, low, high);
  if (clamped != value) {
    Log::Warning(kTag, "the stored " + what + " " + std::to_string(value) + " is out of range; using " +
                           std::to_string(clamped));
  }
  return clamped;
}

void Counts(std::vector<int>& list, const std::string& what) {
  // The list keeps its length, and each bad element logs its own warning under the same name.
  for (int& v : list) v = InRange(v, 0, StoredRanges::MaxCount, what);
}

void ClampMember(int& value, const char* what) { value = InRange(value, 0, StoredRanges::MaxCount, what); }
void ClampMember(float& value, const char* what) {
  // Has to come before InRange, because clamping a NaN returns NaN. Infinities also become 0 here
  // rather than MaxSeconds, and this replacement logs nothing.
  if (!std::isfinite(value)) value = 0.0f;
  value = InRange(value, 0.0f, StoredRanges::MaxSeconds, what);
}
// Flags and texts have no range.
void ClampMember(bool&, const char*) {}
void ClampMember(std::string&, const char*) {}

}  // namespace

int StoredRanges::Score(int value, const char* what) { return InRange(value, 0, MaxScore, what); }
int StoredRanges::Count(int value, const char* what) { return InRange(value, 0, MaxCount, what); }

void StoredRanges::Clamp(GameStatus& status) {
  // Every counter of a game starts at 0 and only grows.
#define GEMGLIDE_CLAMP_MEMBER(type, name, init) ClampMember(status.name, "GAME_STATUS." #name);
  // Overload resolution picks the ClampMember for each field's type. A field of a type without an
  // overload, such as a 64-bit integer, fails to compile.
  GEMGLIDE_GAME_STATUS_FIELDS(GEMGLIDE_CLAMP_MEMBER)
#undef GEMGLIDE_CLAMP_MEMBER
  // Turns without rises after a split reward: at most the longer reward and
  // the turn it was taken in. A larger count would end no game.
  const int noRiseTurns = std::max(Constant::B421NotAddBlockStep, Constant::B43221NotAddBlockStep) + 1;
  // A second, narrower pass, since the macro limited this counter only to MaxCount. If the two
  // rewards lasted 3 and 5 turns, the limit would be 6.
  status.DWAD_REMAINING_STEP = InRange(status.DWAD_REMAINING_STEP, 0, noRiseTurns, "GAME_STATUS.DWAD_REMAINING_STEP");
}

void StoredRanges::Clamp(LoginData& login) {
  login._firstDateTime = InRange<std::int64_t>(login._firstDateTime, 0, MaxEpochMillis, "LOGIN._firstDateTime");
  login.dayTimeStamp = InRange<std::int64_t>(login.dayTimeStamp, 0, MaxEpochMillis, "LOGIN.dayTimeStamp");
  // The lower bound is -1 rather than 0, so a counter that never ran is not turned into day 0.
  login.dayNum = InRange(login.dayNum, kDayNumNever, MaxCount, "LOGIN.dayNum");
  login.dayBestScore = Score(login.dayBestScore, "LOGIN.dayBestScore");
  login.dayRound = Count(login.dayRound, "LOGIN.dayRound");
  Counts(login.dayStepArr, "LOGIN.dayStepArr");
}

void StoredRanges::Clamp(RateData& rate) {
  rate.count = Count(rate.count, "RATE.count");
  Counts(rate.showRound, "RATE.showRound");
}

void StoredRanges::Clamp(GuideData& guide) { guide.step = Count(guide.step, "GUIDE.step"); }

void StoredRanges::Clamp(PropData& props) {
  // Ids are kept as stored; only the counts change, through the reference into the map.
  for (auto& [id, count] : props.counts) count = InRange(count, 0, MaxCount, "PROP_DATA." + id);
}

}  // namespace gemglide

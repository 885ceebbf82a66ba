// The records of the player's profile, each stored as JSON under its key:
// RateData ("RATE"), LoginData ("LOGIN"), GuideData ("GUIDE") and the prop
// counts ("PROP_DATA"). Member names are the stored JSON keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "profile/RecordJson.h"

namespace gemglide {

// The rating prompt's history.
#define GEMGLIDE_RATE_DATA_FIELDS(X)                                                \
  X(bool, rate, false)                /* the player pressed the rating button */    \
  X(int, count, 0)                    /* times the prompt was shown */              \
  X(std::vector<int>, showRound, {})  /* total-round count at each showing */

struct RateData {
  GEMGLIDE_RECORD_MEMBERS(GEMGLIDE_RATE_DATA_FIELDS)
  bool operator==(const RateData&) const = default;
};
GEMGLIDE_RECORD_JSON(RateData, GEMGLIDE_RATE_DATA_FIELDS)

// First launch, the login-day counter and the statistics of the current
// day. Times are local-clock epoch milliseconds (Tools::GetLocalEpochMillis).
#define GEMGLIDE_LOGIN_DATA_FIELDS(X)                                                   \
  X(std::int64_t, _firstDateTime, 0)   /* first counted launch */                       \
  X(int, dayNum, -1)                   /* whole days since then; -1 = never counted */  \
  X(std::int64_t, dayTimeStamp, 0)     /* last day change */                            \
  X(int, dayBestScore, 0)                                                               \
  X(int, dayRound, 0)                                                                   \
  X(std::vector<int>, dayStepArr, {})  /* step count of each game of the day */

struct LoginData {
  GEMGLIDE_RECORD_MEMBERS(GEMGLIDE_LOGIN_DATA_FIELDS)
  bool operator==(const LoginData&) const = default;
};
GEMGLIDE_RECORD_JSON(LoginData, GEMGLIDE_LOGIN_DATA_FIELDS)

// Progress through the guided first game.
#define GEMGLIDE_GUIDE_DATA_FIELDS(X)  \
  X(int, step, 0) /* guided moves completed */ \
  X(bool, end, false) /* the guided game is over for good */

struct GuideData {
  GEMGLIDE_RECORD_MEMBERS(GEMGLIDE_GUIDE_DATA_FIELDS)
  bool operator==(const GuideData&) const = default;
};
GEMGLIDE_RECORD_JSON(GuideData, GEMGLIDE_GUIDE_DATA_FIELDS)

// Prop counts by prop id ("prop1" to "prop4"), stored as a plain JSON
// object of integers.
struct PropData {
  std::map<std::string, int> counts;
  bool operator==(const PropData&) const = default;
};
void to_json(nlohmann::json& j, const PropData& props);
void from_json(const nlohmann::json& j, PropData& props);

}  // namespace gemglide

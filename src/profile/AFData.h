// AFData: the flags that remember which once-per-installation analytics
// events have been sent, stored as JSON under "AF". A new record has every
// flag false; the stored form keeps every member, also those nothing sets.
#pragma once

#include <string>

#include "profile/RecordJson.h"

namespace gemglide {

#define GEMGLIDE_AF_DATA_FIELDS(X)          \
  X(bool, guide_end, false)                 \
  X(bool, level_2, false)                   \
  X(bool, level_3, false)                   \
  X(bool, level_4, false)                   \
  X(bool, level_5, false)                   \
  X(bool, level_6, false)                   \
  X(bool, level_8, false)                   \
  X(bool, rate_4_over, false)               \
  X(bool, video_show, false)                \
  X(bool, video_reward, false)              \
  X(bool, round_over_score_2000, false)     \
  X(bool, inningtime_lt_600, false)         \
  X(bool, inningtime_lt_1800, false)        \
  X(bool, inningtime_lt_3000, false)        \
  X(bool, round_lt_1, false)                \
  X(bool, round_lt_5, false)                \
  X(bool, round_lt_10, false)               \
  X(bool, round_lt_15, false)               \
  X(bool, round_lt_20, false)               \
  X(bool, bestscore_lt_1, false)            \
  X(bool, bestscore_lt_2, false)            \
  X(bool, bestscore_lt_5, false)            \
  X(bool, bestscore_lt_10, false)           \
  X(bool, setting_click, false)             \
  X(bool, setting_sound, false)             \
  X(bool, setting_replay_click, false)      \
  X(bool, day1_retention_24h, false)        \
  X(bool, day3_retention_72h, false)        \
  X(bool, day1_retention, false)            \
  X(bool, day3_retention, false)

struct AFData {
  GEMGLIDE_RECORD_MEMBERS(GEMGLIDE_AF_DATA_FIELDS)
  bool operator==(const AFData&) const = default;
};
GEMGLIDE_RECORD_JSON(AFData, GEMGLIDE_AF_DATA_FIELDS)

// The record Constant holds (read from the store, or a new one), and
// sending an attribution event once: when its flag is still false, the
// event goes out, the flag is set and the record is stored under "AF".
AFData& CurrentAFData();
void LoadAFData();
void SendAFOnce(bool AFData::*flag, const std::string& eventName);

}  // namespace gemglide

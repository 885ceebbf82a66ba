// UtcMillis: a UTC calendar time as milliseconds since 1970, for tests that
// set the clock to a chosen moment.
#pragma once

#include <cstdint>
#include <ctime>

namespace gemglide::testing {

inline constexpr std::int64_t kHourMillis = 3600000;

inline std::int64_t UtcMillis(int year, int month, int day, int hour, int minute = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

}  // namespace gemglide::testing

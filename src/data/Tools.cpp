/*
 * Holds three pieces of process-wide state behind function-local statics (the random generators, a
 * clock override and the asset loader) and builds the static functions on them. Draws seed the
 * generators on first use unless a seed was given, and counting the raw values lets a position be
 * stored and replayed. Time runs from UTC milliseconds through local calendar fields to wall-clock
 * milliseconds, on which the day arithmetic works. No lock guards the state, so callers must keep
 * to one thread.
 */
#include "data/Tools.h"
#include "data/ProcessState.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <locale>
#include <sstream>

namespace gemglide {

namespace {

// Offset between the main seed and the shuffle seed sequence, so that the
// two sequences differ even though one seed drives both.
constexpr std::uint64_t kShuffleSeedSalt = 0x9E3779B97F4A7C15ull;
constexpr std::int64_t kDayMillis = 86400000;

// A generator that counts the values it gives, so that where the draws
// stand can be stored and restored.
struct CountingEngine {
  using result_type = std::mt19937_64::result_type;
  std::mt19937_64 engine;
  std::uint64_t count = 0;
  // One result of DrawBelow can take several values, because it rejects some. The count is of raw
  // values, which is what discard needs on a restore.
  result_type operator()() {
    ++count;
    return engine();
  }
  void Seed(std::uint64_t seed) {
    engine.seed(seed);
    count = 0;
  }
};

struct Generators {
  bool seeded = false;
  std::uint64_t seed = 0;
  CountingEngine main;
  CountingEngine shuffleSeeds;

  void Seed(std::uint64_t value) {
    // Kept without the salt: SetRandomState passes it back here and both sequences are derived
    // again.
    seed = value;
    main.Seed(value);
    shuffleSeeds.Seed(value ^ kShuffleSeedSalt);
    seeded = true;
  }
  void EnsureSeeded() {
    if (seeded) return;
    std::random_device device;
    // random_device gives 32 bits a call, so two calls fill the two halves. The seed is recorded
    // as well, so a randomly seeded game can still be stored.
    Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
  }
};

// Built on the first call, so code running during static initialisation can already use it.
Generators& Random() {
  static Generators state;
  return state;
}

std::function<std::int64_t()>& ClockOverride() {
  static std::function<std::int64_t()> clock;
  return clock;
}

std::shared_ptr<TextAssetLoader>& AssetLoaderSlot() {
  static std::shared_ptr<TextAssetLoader> loader;
  return loader;
}

// Local broken-down time of a UTC millisecond stamp.
std::tm LocalTm(std::int64_t utcMillis) {
  std::int64_t seconds = utcMillis / 1000;
  // Division truncates toward zero: -1 ms gives 0 seconds with remainder -1, and the step down
  // makes it second -1, the last one of 1969 in UTC.
  if (utcMillis % 1000 < 0) --seconds;  // floor for stamps before 1970
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to start in March, so the leap day comes last and month lengths follow one
  // formula. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
  // 135080 - 719468 is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Takes wc as a whole code point. U+00A0 becomes C2 A0, and U+202F becomes E2 80 AF.
void AppendUtf8(std::string& out, wchar_t wc) {
  const auto c = static_cast<std::uint32_t>(wc);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct Grouping {
  std::string separator = ",";
  // Group sizes as raw byte values from the right, in the form numpunct::grouping uses: the value
  // 3, not the digit character.
  std::string sizes = "\3";
};

// The user's number grouping, read once from the environment's locale.
const Grouping& UserGrouping() {
  static const Grouping grouping = [] {
    Grouping g;
    try {
      const std::locale user("");
      const auto& punct = std::use_facet<std::numpunct<wchar_t>>(user);
      const std::string sizes = punct.grouping();
      // Sizes and separator are replaced together, so the two come from the same locale.
      if (!sizes.empty() && sizes[0] > 0) {
        g.sizes = sizes;
        g.separator.clear();
        AppendUtf8(g.separator, punct.thousands_sep());
      }
    } catch (const std::exception&) {
      // An unknown locale name in the environment: keep the default grouping.
    }
    return g;
  }();
  return grouping;
}

}  // namespace

void Tools::SetSeed(std::uint64_t seed) { Random().Seed(seed); }

// Clearing the flag is enough: the old seed and counts are overwritten by the next seeding.
void Tools::ResetRandom() { Random().seeded = false; }

RandomState Tools::GetRandomState() {
  Generators& state = Random();
  state.EnsureSeeded();
  return RandomState{state.seed, state.main.count, state.shuffleSeeds.count};
}

bool Tools::SetRandomState(const RandomState& wanted) {
  // Checked before anything is touched, so a refusal leaves the current sequences as they were.
  if (wanted.draws > MaxRestoredDraws || wanted.shuffles > MaxRestoredDraws) return false;
  Generators& state = Random();
  state.Seed(wanted.seed);
  // discard works on the inner engine and bypasses the counter, so each count has to be set by
  // hand afterwards.
  state.main.engine.discard(wanted.draws);
  state.main.count = wanted.draws;
  state.shuffleSeeds.engine.discard(wanted.shuffles);
  state.shuffleSeeds.count = wanted.shuffles;
  return true;
}

int Tools::GetNumFromRange(int min, int max) {
  // Takes no value from the generator, so a range of one number does not move the replayed
  // sequence.
  if (max <= min) return min;
  Generators& state = Random();
  state.EnsureSeeded();
  // Widened first, since the full int range has 2^32 values. For 1 to 6 the span is 6, the draw is
  // 0 to 5, and adding min gives 1 to 6.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(DrawBelow(state.main, span)));
}

std::uint64_t Tools::NextShuffleSeed() {
  Generators& state = Random();
  state.EnsureSeeded();
  return state.shuffleSeeds();
}

int Tools::ChinaRound(float d) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(d)) return 0;
  const double rounded = std::round(static_cast<double>(d));
  // Compared as double, which holds both int limits exactly; float would round the upper one to
  // 2^31.
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

std::int64_t Tools::GetCurrentTimeMillis() {
  if (const auto& clock = ClockOverride()) return clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime Tools::ToLocal(std::int64_t utcMillis) {
  const std::tm tm = LocalTm(utcMillis);
  // Matches the floored seconds in LocalTm: for -1 ms the second is -1 and this part is 999, which
  // add up to -1 again.
  std::int64_t millisOfSecond = utcMillis % 1000;
  if (millisOfSecond < 0) millisOfSecond += 1000;
  const std::int64_t days = DaysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                                          static_cast<unsigned>(tm.tm_mday));
  // Local fields are counted as if they were UTC, so with a local offset of two hours stamp 0
  // gives 7200000.
  const std::int64_t seconds = days * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  return DateTime{seconds * 1000 + millisOfSecond};
}

DateTime Tools::Now() { return ToLocal(GetCurrentTimeMillis()); }

int Tools::DiffDays(DateTime startTime, DateTime endTime) {
  // Counts full 24-hour spans, not date changes: 23:00 to 01:00 the next day is 0, and 47 hours is
  // 1.
  return static_cast<int>((endTime.wallMillis - startTime.wallMillis) / kDayMillis);
}

bool Tools::IsToday(std::int64_t timeStamp) {
  const std::tm then = LocalTm(timeStamp);
  const std::tm now = LocalTm(GetCurrentTimeMillis());
  return then.tm_year == now.tm_year && then.tm_mon == now.tm_mon && then.tm_mday == now.tm_mday;
}

std::int64_t Tools::GetLocalEpochMillis() { return Now().wallMillis - ToLocal(0).wallMillis; }

bool Tools::IsLocalEpochToday(std::int64_t localEpochMillis) {
  // Calendar day numbers of two wall-clock moments, rounded down so that
  // moments before 1970 fall on the right day.
  const auto day = [](std::int64_t wallMillis) {
    // Both -1 and -86400000 give day -1, while 0 gives day 0.
    return wallMillis / kDayMillis - (wallMillis % kDayMillis < 0 ? 1 : 0);
  };
  // Adding the baseline undoes the subtraction in GetLocalEpochMillis, which leaves two wall-clock
  // moments to compare.
  return day(ToLocal(0).wallMillis + localEpochMillis) == day(Now().wallMillis);
}

void Tools::SetClock(std::function<std::int64_t()> utcMillis) { ClockOverride() = std::move(utcMillis); }

std::vector<int> Tools::SplitInts(const std::string& text, char delimiter) {
  std::vector<int> parts;
  std::stringstream in(text);
  std::string part;
  // An empty part between delimiters still yields a 0 and keeps later positions in place. Empty
  // text gives an empty list, and a trailing delimiter adds nothing.
  while (std::getline(in, part, delimiter)) {
    try {
      // stoi stops at the first character that does not fit, so "12px" reads 12; a number too big
      // for int throws and reads 0.
      parts.push_back(std::stoi(part));
    } catch (const std::exception&) {
      parts.push_back(0);
    }
  }
  return parts;
}

std::string Tools::NumToStandard(int num) {
  const Grouping& grouping = UserGrouping();
  const bool negative = num < 0;
  // Widen before negating so that INT_MIN has a magnitude.
  std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(num) : static_cast<std::int64_t>(num));

  // Walk from the right, taking group sizes in order; the last size repeats.
  std::vector<std::string> groups;
  std::size_t end = digits.size();
  std::size_t sizeIndex = 0;
  while (end > 0) {
    const char raw = grouping.sizes[std::min(sizeIndex, grouping.sizes.size() - 1)];
    // A size that is not positive ends the grouping: all remaining digits form one group. With
    // size 3, 1234567 splits into 567, 234 and 1; with sizes 3 then 2 it would print as 12,34,567.
    const std::size_t size = raw > 0 ? static_cast<std::size_t>(raw) : end;
    const std::size_t start = end > size ? end - size : 0;
    groups.push_back(digits.substr(start, end - start));
    end = start;
    ++sizeIndex;
  }
  std::string out = negative ? "-" : "";
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    if (it != groups.rbegin()) out += grouping.separator;
    out += *it;
  }
  return out;
}

void Tools::DoVibrator(int /*time*/, int /*amplitude*/) {}

void Tools::SetAssetLoader(std::shared_ptr<TextAssetLoader> loader) { AssetLoaderSlot() = std::move(loader); }

void Tools::LoadAssetAsync(const std::string& assetPath, TextAssetCallback done) {
  const auto& loader = AssetLoaderSlot();
  if (!loader) {
    TextAssetResult result;
    result.key = assetPath;
    result.error = "asset \"" + assetPath + "\": no asset loader is installed";
    // On this path the callback runs before the function returns, not later.
    done(result);
    return;
  }
  loader->LoadTextAsync(assetPath, std::move(done));
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Tools", [] {
  Tools::ResetRandom();
  // An empty function counts as no override, which puts GetCurrentTimeMillis back on the system
  // clock.
  Tools::SetClock(nullptr);
  Tools::SetAssetLoader(nullptr);
});

}  // namespace gemglide

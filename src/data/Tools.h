// Tools: the small shared functions of the game — its random draws, its
// rounding rule, the list shuffle, time stamps and day arithmetic, number
// formatting, and the gateway to the asset loader.
//
// All randomness of the rules goes through one seedable generator so that a
// seed and a list of moves replay the same game. The shuffle gets a fresh
// generator per call, seeded from a second, separate seed sequence, so that
// shuffling never shifts the main sequence of draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/AssetLoader.h"

namespace gemglide {

// A local wall-clock moment: milliseconds since 1970-01-01 00:00 on the local
// clock. Differences between two of them are wall-clock differences, which is
// what day counting wants.
struct DateTime {
  std::int64_t wallMillis = 0;
};

// Where the game's random draws stand: the seed of both sequences and how
// many values each has given since. Restoring it makes the next draws those
// that would have come next, so a stored game goes on exactly as it would
// have without the interruption.
struct RandomState {
  std::uint64_t seed = 0;
  std::uint64_t draws = 0;     // values taken from the main generator
  std::uint64_t shuffles = 0;  // shuffle generators seeded so far
  bool operator==(const RandomState&) const = default;
};

class Tools {
 public:
  static constexpr double OneDayMilliseconds = 86400000.0;

  // Seeds the main generator and the shuffle seed sequence. Without a call
  // both are seeded randomly at first use.
  static void SetSeed(std::uint64_t seed);
  // Back to an unseeded state (random seeding at next use), for tests.
  static void ResetRandom();
  // Where the draws stand now (seeding randomly first when unseeded).
  static RandomState GetRandomState();
  // Goes back or forward to that state. Replaying the draws costs time in
  // proportion to their number, so a state beyond MaxRestoredDraws (which
  // no real game reaches) is refused: false, and nothing changes.
  static bool SetRandomState(const RandomState& state);
  static constexpr std::uint64_t MaxRestoredDraws = 100'000'000;

  // Uniform integer from min to max, both included. A range with max < min
  // answers min.
  static int GetNumFromRange(int min, int max);

  // Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). Values
  // beyond the int range are clamped; NaN gives 0.
  static int ChinaRound(float d);

  // Each element, in order, is inserted into the new list at a position drawn
  // uniformly from 0 to the new list's current size.
  template <typename T>
  static std::vector<T> RandomSortList(const std::vector<T>& listT) {
    std::mt19937_64 gen(NextShuffleSeed());
    std::vector<T> result;
    result.reserve(listT.size());
    for (const T& item : listT) {
      const auto pos = DrawBelow(gen, result.size() + 1);
      result.insert(result.begin() + static_cast<std::ptrdiff_t>(pos), item);
    }
    return result;
  }

  // Milliseconds since 1970-01-01 00:00 UTC.
  static std::int64_t GetCurrentTimeMillis();
  // The local wall-clock moment now, and of a UTC millisecond stamp.
  static DateTime Now();
  static DateTime ToLocal(std::int64_t utcMillis);
  // Whole days from startTime to endTime, truncated toward zero.
  static int DiffDays(DateTime startTime, DateTime endTime);
  // True when the UTC stamp, in local time, falls on today's local date.
  static bool IsToday(std::int64_t timeStamp);
  // The profile's time stamps ("local-clock epoch milliseconds"): the local
  // wall-clock time now minus the local wall-clock time of the moment
  // 1970-01-01 00:00 UTC. Equal to UTC milliseconds while the local offset is
  // the one the zone had in 1970, an hour ahead during summer time.
  static std::int64_t GetLocalEpochMillis();
  // True when the local date of 1970-01-01 00:00 UTC (in local time) plus the
  // stamp's milliseconds is today's local date.
  static bool IsLocalEpochToday(std::int64_t localEpochMillis);
  // Replaces the system clock (UTC milliseconds) for tests; nullptr restores it.
  static void SetClock(std::function<std::int64_t()> utcMillis);

  // The integers of a setting such as "50,100,50" or "1:1:1", split at
  // `delimiter`; a part that is not a number reads 0.
  static std::vector<int> SplitInts(const std::string& text, char delimiter);

  // The number with the user's locale group separators and no decimals.
  // Locales without grouping (C, POSIX) use "," every three digits.
  static std::string NumToStandard(int num);

  // Vibration belongs to the platform bridge; this does nothing.
  static void DoVibrator(int time, int amplitude);

  // The asset loader that LoadAssetAsync forwards to. Until one is set, every
  // load completes with an error.
  static void SetAssetLoader(std::shared_ptr<TextAssetLoader> loader);
  static void LoadAssetAsync(const std::string& assetPath, TextAssetCallback done);

 private:
  static std::uint64_t NextShuffleSeed();
  // Uniform in [0, bound) without modulo bias.
  template <typename Engine>
  static std::uint64_t DrawBelow(Engine& gen, std::uint64_t bound) {
    if (bound <= 1) return 0;
    // Reject the top partial block of the 64-bit range so every residue is
    // equally likely.
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    const std::uint64_t limit = kMax - kMax % bound;
    std::uint64_t value;
    do {
      value = gen();
    } while (value >= limit);
    return value % bound;
  }
};

}  // namespace gemglide

// StoredRanges: the range each stored number may take when it is loaded.
//
// The store is a file the player (or a tool, or a bad disk) can change, so a
// score of 2147483647 or a time stamp of the year -292 million may come
// back. The game's arithmetic on scores, counters and day counts is 32- and
// 64-bit and must never overflow, so every number read from the store is
// clamped here, once, on load, to a range far beyond any real game and far
// inside the types; a value that had to be clamped is logged.
#pragma once

#include <cstdint>

#include "profile/GameStatus.h"
#include "profile/PlayerRecords.h"

namespace gemglide {

struct StoredRanges {
  // Scores and counters: a billion points or moves is beyond any game, and
  // leaves room for every sum the game takes of them.
  static constexpr int MaxScore = 1'000'000'000;
  static constexpr int MaxCount = 1'000'000'000;
  // Local-clock epoch milliseconds up to the end of the year 9999.
  static constexpr std::int64_t MaxEpochMillis = 253'402'300'799'999;
  static constexpr float MaxSeconds = 1.0e9f;

  // value within [0, MaxScore] / [0, MaxCount]; what names it in the log.
  static int Score(int value, const char* what);
  static int Count(int value, const char* what);

  // Every member of a record loaded from the store, in place.
  static void Clamp(GameStatus& status);
  static void Clamp(LoginData& login);
  static void Clamp(RateData& rate);
  static void Clamp(GuideData& guide);
  static void Clamp(PropData& props);
};

}  // namespace gemglide

// The records the crash-test child appends: numbered texts of varying
// length, so that records take one to three slots and the ring wraps.
#pragma once

#include <optional>
#include <string>

namespace gemglide::testing {

constexpr int kCrashSlotSize = 64;
constexpr int kCrashSlots = 40;

inline std::string CrashRecord(long n) {
  return "rec-" + std::to_string(n) + "-" + std::string(static_cast<std::size_t>((n * 37) % 150), 'x');
}

// The number of a record text, when the text is exactly CrashRecord(n).
inline std::optional<long> CrashRecordNumber(const std::string& text) {
  if (text.rfind("rec-", 0) != 0) return std::nullopt;
  const std::size_t dash = text.find('-', 4);
  if (dash == std::string::npos) return std::nullopt;
  try {
    const long n = std::stol(text.substr(4, dash - 4));
    if (CrashRecord(n) != text) return std::nullopt;
    return n;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace gemglide::testing

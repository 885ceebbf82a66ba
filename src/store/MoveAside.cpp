#include "store/MoveAside.h"

#include <array>
#include <ctime>
#include <system_error>

#include "data/Tools.h"

namespace gemglide {

namespace {

// The side files SQLite may keep next to a database.
constexpr std::array<const char*, 3> kSideSuffixes = {"-wal", "-shm", "-journal"};
// Enough attempts for any number of damaged files made in one second.
constexpr int kMaxNameAttempts = 1000;

std::string UtcStamp() {
  const std::time_t seconds = static_cast<std::time_t>(Tools::GetCurrentTimeMillis() / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.native() + suffix);
}

bool AnyExists(const std::filesystem::path& base) {
  std::error_code ec;
  if (std::filesystem::exists(base, ec) || ec) return true;
  for (const char* suffix : kSideSuffixes) {
    if (std::filesystem::exists(WithSuffix(base, suffix), ec) || ec) return true;
  }
  return false;
}

}  // namespace

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string* error) {
  const std::string base = file.native() + ".damaged-" + UtcStamp();
  std::filesystem::path target;
  for (int n = 1; n <= kMaxNameAttempts && target.empty(); ++n) {
    const std::filesystem::path candidate(n == 1 ? base : base + "-" + std::to_string(n));
    if (!AnyExists(candidate)) target = candidate;
  }
  if (target.empty()) {
    if (error) *error = "no free name to move " + file.string() + " aside";
    return std::nullopt;
  }

  // Side files first: a database moved without its log would leave the log
  // to be replayed into the fresh database.
  std::error_code ec;
  for (const char* suffix : kSideSuffixes) {
    const std::filesystem::path side = WithSuffix(file, suffix);
    if (!std::filesystem::exists(side, ec)) continue;
    std::filesystem::rename(side, WithSuffix(target, suffix), ec);
    if (ec) {
      if (error) *error = "cannot rename " + side.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  if (std::filesystem::exists(file, ec)) {
    std::filesystem::rename(file, target, ec);
    if (ec) {
      if (error) *error = "cannot rename " + file.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  return target;
}

}  // namespace gemglide

/*
 * Settles each show once: every event takes the lock and goes through Decide, where the first
 * outcome wins and later ones become None.
 */
#include "ads/RewardArbiter.h"

namespace gemglide {

int RewardArbiter::Requested() {
  std::lock_guard<std::mutex> lock(_mutex);
  ++_show;
  _decided = false;
  _closed = false;
  return _show;
}

// Callers must already hold _mutex, which is not recursive, so locking here would deadlock.
RewardArbiter::Outcome RewardArbiter::Decide(Outcome outcome) {
  if (_decided) return Outcome::None;
  _decided = true;
  return outcome;
}

RewardArbiter::Outcome RewardArbiter::Rewarded() {
  std::lock_guard<std::mutex> lock(_mutex);
  return Decide(Outcome::Success);
}

RewardArbiter::Outcome RewardArbiter::FailedToShow() {
  std::lock_guard<std::mutex> lock(_mutex);
  return Decide(Outcome::Fail);
}

std::optional<int> RewardArbiter::Closed() {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_decided || _closed) return std::nullopt;
  _closed = true;
  return _show;
}

RewardArbiter::Outcome RewardArbiter::GraceEnded(int show) {
  std::lock_guard<std::mutex> lock(_mutex);
  // A timer from show 1 that ends after show 2 was requested finds 1 != 2 and cannot fail the new
  // show.
  if (show != _show) return Outcome::None;
  return Decide(Outcome::Fail);
}

bool RewardArbiter::IsRewarded() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _decided;
}

}  // namespace gemglide

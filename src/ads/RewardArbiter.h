// RewardArbiter: turns the plug-in's rewarded-video events into exactly one
// result per show. A show is under way from its request until its result is
// decided; the first of these decides it and everything later is ignored:
//   rewarded                          -> success
//   failed to show                    -> fail
//   closed, and no reward within the grace time that follows -> fail
// so a reward that the plug-in reports just after the close still wins.
// Events with no show under way change nothing. The show opens with its
// request rather than with the plug-in's started event, because a plug-in
// that fails to show reports no start and its failure must still decide.
// The caller times the grace period (on the game's clock) and reports its
// end with the show's number. Any thread may call it.
#pragma once

#include <mutex>
#include <optional>

namespace gemglide {

class RewardArbiter {
 public:
  enum class Outcome { None, Success, Fail };
  static constexpr float CloseGraceSeconds = 0.2f;

  // A new show is under way; returns its number.
  int Requested();
  Outcome Rewarded();
  Outcome FailedToShow();
  // The show whose grace period now starts, when a show is under way and
  // had not been closed before.
  std::optional<int> Closed();
  // The grace period of show `show` is over.
  Outcome GraceEnded(int show);

  // True when no show is under way (the result of the last one was
  // delivered, or there never was one).
  bool IsRewarded() const;

 private:
  Outcome Decide(Outcome outcome);
  mutable std::mutex _mutex;
  int _show = 0;
  bool _decided = true;
  bool _closed = false;
};

}  // namespace gemglide

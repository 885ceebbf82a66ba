// Delay: runs an action once, on the main thread, after a number of seconds
// of game time — the waits of the turn loop and of every effect.
//
// Calls are advanced in the frame's advance phase by the scaled game delta,
// so pausing or slowing the game slows them too. Delays and deltas are
// doubles, so a call due days ahead still comes due. A call made during a
// frame starts counting with the next frame, like a routine that first
// yields: the frame it was made in had already begun (its time was counted
// before the call existed), so a call never runs before its full wait has
// passed. A call tied to an owner node is dropped when that node is
// destroyed, because a delayed call lives only as long as the object that
// runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace gemglide {

class Node;

class DelayedCall {
 public:
  void Cancel() { _cancelled = true; }
  bool IsPending() const { return !_cancelled && !_done; }

 private:
  friend class Delay;
  std::function<void()> _action;
  double _remaining = 0.0;
  std::weak_ptr<Node> _owner;
  bool _hasOwner = false;
  bool _cancelled = false;
  bool _done = false;
  std::int64_t _madeInFrame = -1;  // the frame the call was made in, until it is first counted
};

class Delay {
 public:
  static std::shared_ptr<DelayedCall> Run(std::function<void()> action, double delaySeconds, Node* owner = nullptr);
  // Counts down every pending call by the frame's game delta and runs the due
  // ones in the order they were made.
  static void Advance(double deltaTime);
  static int PendingCount();
  // Seconds of game time until the earliest pending call is due (0 when one
  // is due now); nothing when none is pending. The resting window loop wakes
  // for it.
  static std::optional<double> NextDue();
  static void ResetState();
};

}  // namespace gemglide

// ZorbLoop, ZorbHandler: the action queue of a loop thread and the handle
// through which other threads post to it.
//
// AddAction appends under the queue's lock and signals the wake-up event;
// the loop thread resets the event before it drains the queue, so an action
// posted at any moment is run without delay. Delayed actions wait in a
// second list until they are due; the loop thread sleeps no longer than the
// earliest of them, which lets a step pause without holding the thread.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "tasks/ManualResetEvent.h"

namespace gemglide {

using LoopAction = std::function<void()>;

class ZorbLoop {
 public:
  using Clock = std::chrono::steady_clock;

  // The shared loop, created on first request.
  static std::shared_ptr<ZorbLoop> GetMainLoop();

  void AddAction(LoopAction action);
  // Queues the action once the delay has passed.
  void AddActionDelayed(LoopAction action, std::chrono::milliseconds delay);
  // Wakes the loop thread without queueing anything.
  void Wake() { _semEvent.Set(); }

  // Sleeps until signalled or until a delayed action is due, then resets the
  // signal.
  void prepare();
  // Takes and runs the oldest action, swallowing its error; false when there
  // was none.
  bool Execute();

  std::size_t PendingActions();

 private:
  struct DelayedAction {
    Clock::time_point due;
    std::uint64_t order;  // keeps equal deadlines in posting order
    LoopAction action;
  };
  void MoveDueActions();

  std::mutex _lock;
  std::deque<LoopAction> _messageQueues;
  std::vector<DelayedAction> _delayed;  // a min-heap on (due, order)
  std::uint64_t _delayedOrder = 0;
  ManualResetEvent _semEvent;
};

class ZorbHandler {
 public:
  explicit ZorbHandler(std::shared_ptr<ZorbLoop> loop) : _loop(std::move(loop)) {}
  void Post(LoopAction action) { _loop->AddAction(std::move(action)); }
  void PostDelayed(LoopAction action, std::chrono::milliseconds delay) {
    _loop->AddActionDelayed(std::move(action), delay);
  }

 private:
  std::shared_ptr<ZorbLoop> _loop;
};

}  // namespace gemglide

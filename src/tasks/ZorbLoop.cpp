/*
 * Implements a queue that one thread drains while others post to it. Immediate actions go straight
 * into a FIFO; delayed ones sit in a heap until Execute finds them due and moves them over. The
 * draining thread alternates between prepare, which sleeps, and Execute, called until it returns
 * false.
 */
#include "tasks/ZorbLoop.h"

#include <algorithm>

namespace gemglide {

namespace {
// Orders the heap so that the earliest deadline (then the first posted) is
// at the front.
bool LaterThan(const auto& a, const auto& b) {
  // Greater-than turns the standard max-heap into a min-heap. Entries due at 20, 10 and 10 ms with
  // orders 0, 1 and 2 come out as 1, 2, 0.
  return a.due != b.due ? a.due > b.due : a.order > b.order;
}
}  // namespace

std::shared_ptr<ZorbLoop> ZorbLoop::GetMainLoop() {
  static std::mutex lock;
  static std::shared_ptr<ZorbLoop> mainLoop;
  std::lock_guard<std::mutex> guard(lock);
  if (!mainLoop) mainLoop = std::make_shared<ZorbLoop>();
  return mainLoop;
}

void ZorbLoop::AddAction(LoopAction action) {
  {
    std::lock_guard<std::mutex> lock(_lock);
    _messageQueues.push_back(std::move(action));
  }
  _semEvent.Set();
}

void ZorbLoop::AddActionDelayed(LoopAction action, std::chrono::milliseconds delay) {
  {
    std::lock_guard<std::mutex> lock(_lock);
    _delayed.push_back({Clock::now() + delay, _delayedOrder++, std::move(action)});
    std::push_heap(_delayed.begin(), _delayed.end(), LaterThan<DelayedAction, DelayedAction>);
  }
  // The sleeping thread recomputes how long it may sleep.
  _semEvent.Set();
}

void ZorbLoop::prepare() {
  // The deadline is copied out so that the wait below does not hold _lock, which posters need. One
  // already past ends the wait at once.
  std::optional<Clock::time_point> due;
  {
    std::lock_guard<std::mutex> lock(_lock);
    if (!_delayed.empty()) due = _delayed.front().due;
  }
  if (due) {
    _semEvent.WaitUntil(*due);
  } else {
    _semEvent.Wait();
  }
  _semEvent.Reset();
}

void ZorbLoop::MoveDueActions() {
  const Clock::time_point now = Clock::now();
  while (!_delayed.empty() && _delayed.front().due <= now) {
    std::pop_heap(_delayed.begin(), _delayed.end(), LaterThan<DelayedAction, DelayedAction>);
    // A due action joins the back, behind actions that were already queued.
    _messageQueues.push_back(std::move(_delayed.back().action));
    _delayed.pop_back();
  }
}

bool ZorbLoop::Execute() {
  // Taken under the lock but run outside it, so that an action can post to its own loop; _lock is
  // not recursive.
  LoopAction action;
  {
    std::lock_guard<std::mutex> lock(_lock);
    MoveDueActions();
    if (_messageQueues.empty()) return false;
    action = std::move(_messageQueues.front());
    _messageQueues.pop_front();
  }
  try {
    if (action) action();
  } catch (...) {
    // A failing action must not stop the loop.
  }
  return true;
}

std::size_t ZorbLoop::PendingActions() {
  std::lock_guard<std::mutex> lock(_lock);
  return _messageQueues.size() + _delayed.size();
}

}  // namespace gemglide

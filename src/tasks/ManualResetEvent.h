// ManualResetEvent: a flag that threads can wait on. Set() releases every
// waiter and keeps the event signalled until Reset(); a waiter that arrives
// while it is signalled passes at once. Loop threads, the record-queue writer
// and waiting main-thread submitters sleep on one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace gemglide {

class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool signalled = false) : _signalled(signalled) {}

  // Notifies under the lock: a waiter that wakes may destroy the event at
  // once, so Set must not touch it after letting go of the lock.
  void Set() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_signalled) return;  // nobody can be waiting on a signalled event
    _signalled = true;
    _changed.notify_all();
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _signalled = false;
  }
  bool IsSet() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _signalled;
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait(lock, [this] { return _signalled; });
  }
  // True when the event was signalled within the time.
  template <typename Rep, typename Period>
  bool WaitFor(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, timeout, [this] { return _signalled; });
  }
  // True when the event was signalled before the deadline.
  template <typename Clock, typename Duration>
  bool WaitUntil(std::chrono::time_point<Clock, Duration> deadline) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_until(lock, deadline, [this] { return _signalled; });
  }

 private:
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  bool _signalled;
};

}  // namespace gemglide

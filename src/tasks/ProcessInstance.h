// ProcessInstance<T>: the one instance of a loop thread that lives for the
// process, made on first use under its own lock (LockInstance).
//
// The instance is never destroyed at exit (its thread just sleeps, and
// destroying it would race with late users); Reset() ends it for tests.
#pragma once

#include <mutex>

namespace gemglide {

template <typename T>
class ProcessInstance {
 public:
  template <typename Make>
  static T& Get(Make make) {
    std::lock_guard<std::mutex> lock(LockInstance);
    if (_instance == nullptr) _instance = make();
    return *_instance;
  }
  static void Reset() {
    T* old = nullptr;
    {
      std::lock_guard<std::mutex> lock(LockInstance);
      old = _instance;
      _instance = nullptr;
    }
    delete old;  // outside the lock: the thread's last actions may ask for it
  }

 private:
  static inline std::mutex LockInstance;
  static inline T* _instance = nullptr;
};

}  // namespace gemglide

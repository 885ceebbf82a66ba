// Eventually: waits for something a background thread is expected to bring
// about, by asking again and again, instead of sleeping a guessed time and
// then asserting. The bound only guards against a hang; a check that passes
// returns at once.
#pragma once

#include <chrono>
#include <thread>

namespace gemglide::test {

template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace gemglide::test

// The outcome of an asynchronous operation of the rules core (a table load,
// the board model's start-up): success, or an error message that says what
// failed and where.
#pragma once

#include <functional>
#include <string>

namespace gemglide {

struct TaskResult {
  bool ok = true;
  std::string error;

  static TaskResult Success() { return {}; }
  static TaskResult Failure(std::string message) { return {false, std::move(message)}; }
};

using TaskCallback = std::function<void(const TaskResult&)>;

}  // namespace gemglide

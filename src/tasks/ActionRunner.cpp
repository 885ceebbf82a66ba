/*
 * Runs one piece of work and keeps whatever it throws from reaching the caller, so the rest of a
 * drain still runs.
 */
#include "tasks/ActionRunner.h"

#include <exception>

#include "data/Log.h"

namespace gemglide {

namespace {
constexpr const char* kTag = "MainThreadTask----------";
}

void ActionRunner::Run() const {
  try {
    if (action) {
      action();
    } else if (runnable) {
      runnable->Run();
    }
  } catch (const std::exception& e) {
    Log::Warning(kTag, "task failed", e.what());
  } catch (...) {
    Log::Warning(kTag, "task failed");
  }
  // Placed after both handlers, so a task that threw releases its submitter too.
  if (mres) mres->Set();
}

}  // namespace gemglide

// ActionRunner: one queued piece of main-thread work — an action or a
// runnable — and, when the submitter waits for it, the event that releases
// the submitter once it has run (also when it failed).
#pragma once

#include <memory>

#include "tasks/ManualResetEvent.h"
#include "tasks/TaskAction.h"

namespace gemglide {

struct ActionRunner {
  TaskAction action;
  std::shared_ptr<IRunnable> runnable;
  std::shared_ptr<ManualResetEvent> mres;  // only when the submitter waits

  // Runs the action or the runnable; an error is logged as a warning. The
  // waiting submitter is always released.
  void Run() const;
  void Wait() const {
    if (mres) mres->Wait();
  }
  // The duplicate rule: equal actions and the same runnable object.
  bool SameWorkAs(const ActionRunner& other) const {
    return action == other.action && runnable == other.runnable;
  }
};

}  // namespace gemglide

// MainThreadExecutorComponent: the two lists of main-thread work and their
// drains. One exists per process, owned by MainThreadTask (there is no scene
// object to hang it on, so it is a plain object).
//
// Each list is guarded by its own recursive lock, held for the whole drain:
// a background submitter waits while a drain is in progress, and a task of
// the drain that queues more work to the same list takes the lock again and
// sees its work run in the same drain. The engine's frame loop calls
// RunFrameTasks before the per-frame updates and RunLateFrameTasks after the
// late updates (through MainThreadTask).
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "tasks/ActionRunner.h"

namespace gemglide {

class MainThreadExecutorComponent {
 public:
  // Appends under the list's lock; with ignoreIfExists, work equal to an
  // entry already waiting is not added.
  void AddTask(ActionRunner runner, bool ignoreIfExists);
  void AddTaskToLateUpdate(ActionRunner runner, bool ignoreIfExists);

  void RunFrameTasks() { Drain(taskList); }
  void RunLateFrameTasks() { Drain(lateTaskList); }

  std::size_t PendingTasks();
  std::size_t PendingLateTasks();

  // Called on the submitting thread after work was queued (the window's
  // frame loop ends its rest with it); unset by default.
  void SetOnWorkAdded(std::function<void()> hook);

 private:
  struct TaskList {
    std::recursive_mutex lock;
    std::deque<ActionRunner> runners;
  };

  static void Append(TaskList& list, ActionRunner runner, bool ignoreIfExists);
  static void Drain(TaskList& list);

  void WorkAdded();

  TaskList taskList;
  TaskList lateTaskList;
  std::mutex hookLock;
  std::function<void()> onWorkAdded;
};

}  // namespace gemglide

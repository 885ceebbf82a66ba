/*
 * Holds two independent queues of work, one for the frame and one for the late update, each under
 * its own recursive lock. Submitters append at the back, and a drain takes from the front until
 * the list is empty, including work its own tasks add.
 */
#include "tasks/MainThreadExecutor.h"

#include <algorithm>

namespace gemglide {

void MainThreadExecutor::AddTask(ActionRunner runner, bool ignoreIfExists) {
  Append(_taskList, std::move(runner), ignoreIfExists);
}

void MainThreadExecutor::AddTaskToLateUpdate(ActionRunner runner, bool ignoreIfExists) {
  Append(_lateTaskList, std::move(runner), ignoreIfExists);
}

std::size_t MainThreadExecutor::PendingTasks() {
  std::lock_guard<std::recursive_mutex> lock(_taskList.lock);
  return _taskList.runners.size();
}

std::size_t MainThreadExecutor::PendingLateTasks() {
  std::lock_guard<std::recursive_mutex> lock(_lateTaskList.lock);
  return _lateTaskList.runners.size();
}

void MainThreadExecutor::Append(TaskList& list, ActionRunner runner, bool ignoreIfExists) {
  std::lock_guard<std::recursive_mutex> lock(list.lock);
  // Only waiting entries count as duplicates: Drain removes a runner before running it, so a task
  // can queue its own equal again.
  if (ignoreIfExists &&
      std::any_of(list.runners.begin(), list.runners.end(),
                  [&](const ActionRunner& queued) { return queued.SameWorkAs(runner); })) {
    return;
  }
  list.runners.push_back(std::move(runner));
}

void MainThreadExecutor::Drain(TaskList& list) {
  std::lock_guard<std::recursive_mutex> lock(list.lock);
  while (!list.runners.empty()) {
    // Moved out first, because the task may append to this deque while it runs.
    const ActionRunner runner = std::move(list.runners.front());
    list.runners.pop_front();
    runner.Run();
  }
}

}  // namespace gemglide

/*
 * Queues main-thread work in two lists and tells a hook about each submission. An add call goes
 * through Append under the list's lock and then through WorkAdded under the separate hook lock;
 * the drains run the entries in order on the calling thread.
 */
#include "tasks/MainThreadExecutorComponent.h"

#include <algorithm>

namespace gemglide {

void MainThreadExecutorComponent::AddTask(ActionRunner runner, bool ignoreIfExists) {
  Append(taskList, std::move(runner), ignoreIfExists);
  // Reached even when the duplicate rule dropped the work, so the hook can fire with no new entry.
  WorkAdded();
}

void MainThreadExecutorComponent::AddTaskToLateUpdate(ActionRunner runner, bool ignoreIfExists) {
  Append(lateTaskList, std::move(runner), ignoreIfExists);
  WorkAdded();
}

void MainThreadExecutorComponent::SetOnWorkAdded(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(hookLock);
  onWorkAdded = std::move(hook);
}

void MainThreadExecutorComponent::WorkAdded() {
  std::lock_guard<std::mutex> lock(hookLock);
  // Runs under hookLock, which is not recursive: a hook that queues work here or replaces itself
  // would lock it twice on one thread. In return, a replaced hook is no longer running once
  // SetOnWorkAdded returns.
  if (onWorkAdded) onWorkAdded();
}

std::size_t MainThreadExecutorComponent::PendingTasks() {
  std::lock_guard<std::recursive_mutex> lock(taskList.lock);
  return taskList.runners.size();
}

std::size_t MainThreadExecutorComponent::PendingLateTasks() {
  std::lock_guard<std::recursive_mutex> lock(lateTaskList.lock);
  return lateTaskList.runners.size();
}

void MainThreadExecutorComponent::Append(TaskList& list, ActionRunner runner, bool ignoreIfExists) {
  std::lock_guard<std::recursive_mutex> lock(list.lock);
  if (ignoreIfExists &&
      std::any_of(list.runners.begin(), list.runners.end(),
                  [&](const ActionRunner& queued) { return queued.SameWorkAs(runner); })) {
    return;
  }
  list.runners.push_back(std::move(runner));
}

void MainThreadExecutorComponent::Drain(TaskList& list) {
  std::lock_guard<std::recursive_mutex> lock(list.lock);
  while (!list.runners.empty()) {
    const ActionRunner runner = std::move(list.runners.front());
    list.runners.pop_front();
    runner.Run();
  }
}

}  // namespace gemglide

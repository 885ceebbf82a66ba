// MainThreadTask: how work reaches the main thread from anywhere.
//
// A background thread queues work with AddTask (returns at once) or RunTask
// (waits until the main thread has run it); on the main thread RunTask runs
// the work at once, since queueing would wait for itself. The platform calls
// Initialize() on the main thread once at start-up; the set-up also runs on
// the first use of any operation and fails on any other thread than the
// process's main thread, because work would otherwise be run on the wrong
// thread. The frame loop drains the lists with RunFrameTasks() and
// RunLateFrameTasks(). A main-thread task must not wait for a background
// thread that is itself submitting to the same list: the drain holds the
// list's lock.
#pragma once

#include <memory>
#include <stdexcept>
#include <thread>

#include "tasks/MainThreadExecutorComponent.h"

namespace gemglide {

class MainThreadTask {
 public:
  static constexpr const char* NotOnMainThreadMessage =
      "Initialize the class on the main thread, please!";

  // One-time set-up; throws std::logic_error with NotOnMainThreadMessage
  // when the set-up runs on another thread than the main one.
  static void Initialize();
  static bool IsMainThread();

  static void RunTask(TaskAction action);
  static void RunTask(std::shared_ptr<IRunnable> runnable);
  static void AddTask(TaskAction action, bool ignoreIfExists);
  static void AddTask(std::shared_ptr<IRunnable> runnable, bool ignoreIfExists);
  static void AddTaskToLateUpdate(TaskAction action, bool ignoreIfExists);
  static void AddTaskToLateUpdate(std::shared_ptr<IRunnable> runnable, bool ignoreIfExists);

  // The frame loop's hooks: before the per-frame updates, after the late
  // updates.
  static void RunFrameTasks();
  static void RunLateFrameTasks();

  static MainThreadExecutorComponent& Executor();

  // Forgets the set-up and drops queued work, for tests. Do not call while
  // another thread waits in RunTask.
  static void ResetState();

 private:
  static void RunOrWait(ActionRunner runner);
};

}  // namespace gemglide

/*
 * Routes work from any thread to one executor that belongs to the main thread. Each public
 * operation except ResetState passes through SetUp, which creates the executor on first use and
 * records the main thread's id. Queued work then waits for RunFrameTasks or RunLateFrameTasks,
 * while RunTask either runs it on the spot or blocks until a frame drain has run it.
 */
#include "tasks/MainThreadTask.h"
#include "data/ProcessState.h"

#include <mutex>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace gemglide {

namespace {

// The process's main thread. On Linux it is the thread whose id is the
// process id; elsewhere it is the thread that ran static initialisation.
#if !defined(__linux__)
const std::thread::id kStartThread = std::this_thread::get_id();
#endif

bool OnProcessMainThread() {
#if defined(__linux__)
  return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
#else
  return std::this_thread::get_id() == kStartThread;
#endif
}

struct MainThreadState {
  std::mutex setUpLock;
  bool initialized = false;
  std::thread::id mainThread;
  std::unique_ptr<MainThreadExecutorComponent> executor;
};

MainThreadState& State() {
  // Never destroyed: a background thread may still queue work while the
  // process ends.
  static MainThreadState* state = new MainThreadState();
  return *state;
}

// The lock covers only the set-up; the returned reference is used after it is released and stays
// valid until ResetState.
MainThreadExecutorComponent& SetUp() {
  MainThreadState& state = State();
  std::lock_guard<std::mutex> lock(state.setUpLock);
  if (!state.initialized) {
    // Thrown before any state changes, so a later call on the main thread can still complete the
    // set-up.
    if (!OnProcessMainThread()) throw std::logic_error(MainThreadTask::NotOnMainThreadMessage);
    state.mainThread = std::this_thread::get_id();
    state.executor = std::make_unique<MainThreadExecutorComponent>();
    state.initialized = true;
  }
  return *state.executor;
}

}  // namespace

void MainThreadTask::Initialize() { SetUp(); }

MainThreadExecutorComponent& MainThreadTask::Executor() { return SetUp(); }

bool MainThreadTask::IsMainThread() {
  // Set-up comes first, so a first call from another thread throws rather than answering false.
  SetUp();
  return std::this_thread::get_id() == State().mainThread;
}

void MainThreadTask::RunOrWait(ActionRunner runner) {
  if (IsMainThread()) {
    runner.Run();
    return;
  }
  // AddTask gets a copy of the runner, but both copies share this event, so the Set made by the
  // queued one ends the Wait below.
  runner.mres = std::make_shared<ManualResetEvent>();
  // Duplicates are allowed here: a dropped entry would never run, its event would never be set and
  // the submitter would wait forever.
  Executor().AddTask(runner, false);
  runner.Wait();
}

void MainThreadTask::RunTask(TaskAction action) { RunOrWait({std::move(action), nullptr, nullptr}); }

void MainThreadTask::RunTask(std::shared_ptr<IRunnable> runnable) {
  RunOrWait({{}, std::move(runnable), nullptr});
}

void MainThreadTask::AddTask(TaskAction action, bool ignoreIfExists) {
  Executor().AddTask({std::move(action), nullptr, nullptr}, ignoreIfExists);
}

void MainThreadTask::AddTask(std::shared_ptr<IRunnable> runnable, bool ignoreIfExists) {
  // Two empty actions compare equal, so the duplicate rule comes down to whether both entries hold
  // the same runnable object.
  Executor().AddTask({{}, std::move(runnable), nullptr}, ignoreIfExists);
}

void MainThreadTask::AddTaskToLateUpdate(TaskAction action, bool ignoreIfExists) {
  Executor().AddTaskToLateUpdate({std::move(action), nullptr, nullptr}, ignoreIfExists);
}

void MainThreadTask::AddTaskToLateUpdate(std::shared_ptr<IRunnable> runnable, bool ignoreIfExists) {
  Executor().AddTaskToLateUpdate({{}, std::move(runnable), nullptr}, ignoreIfExists);
}

void MainThreadTask::RunFrameTasks() { Executor().RunFrameTasks(); }

void MainThreadTask::RunLateFrameTasks() { Executor().RunLateFrameTasks(); }

// Destroying the executor discards queued runners without setting their events, so a thread
// waiting on one would not wake. The next operation sets everything up again.
void MainThreadTask::ResetState() {
  MainThreadState& state = State();
  std::lock_guard<std::mutex> lock(state.setUpLock);
  state.initialized = false;
  state.mainThread = {};
  state.executor.reset();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("MainThreadTask", [] {
  MainThreadTask::ResetState();
});

}  // namespace gemglide

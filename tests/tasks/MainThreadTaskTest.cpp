/*
 * Checks the queue of work meant for the main thread: which repeated submissions are dropped, when
 * queued tasks run, and what a throwing task does. The fixture makes the test's own thread the
 * main thread, so a case drains the queue itself by calling RunFrameTasks or RunLateFrameTasks,
 * while its background threads only submit. The last case does without the fixture because it
 * needs the state before Initialize.
 */
#include "tasks/MainThreadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/Log.h"

namespace gemglide {
namespace {

class MainThreadTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThreadTask::ResetState();
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    Log::SetSink([this](LogLevel level, const std::string&, const std::string& text) {
      if (level == LogLevel::Warning) warnings.push_back(text);
    });
    MainThreadTask::Initialize();
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    MainThreadTask::ResetState();
  }

  // Runs frames until the flag is set (a background submitter may not have
  // queued yet), at most a few seconds' worth.
  void RunFramesUntil(const std::atomic<bool>& done) {
    for (int frame = 0; frame < 100000 && !done; ++frame) {
      MainThreadTask::RunFrameTasks();
      std::this_thread::yield();
    }
  }

  std::vector<std::string> warnings;
};

// Plain functions cannot capture, so they record here; a case that uses the list clears it first.
std::vector<int> order;
void AppendOne() { order.push_back(1); }
void AppendTwo() { order.push_back(2); }

struct Counter : IRunnable {
  int runs = 0;
  void Run() override { ++runs; }
  void Bump() { ++runs; }
};

TEST_F(MainThreadTaskTest, DuplicateRuleFollowsTheIdentityOfTheAction) {
  order.clear();
  MainThreadTask::AddTask(AppendOne, true);
  MainThreadTask::AddTask(AppendOne, true);
  MainThreadTask::AddTask(AppendTwo, true);
  // With false the task is queued even though the same function is already waiting, so AppendTwo
  // runs twice while the second AppendOne was dropped: 1, 2, 2.
  MainThreadTask::AddTask(AppendTwo, false);
  MainThreadTask::RunFrameTasks();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));

  Counter counter;
  auto runnable = std::make_shared<Counter>();
  // Two separate Bind calls count as the same action when object and method match. The counter is
  // a local, so it must outlive the drain below.
  MainThreadTask::AddTask(TaskAction::Bind(&counter, &Counter::Bump), true);
  MainThreadTask::AddTask(TaskAction::Bind(&counter, &Counter::Bump), true);
  MainThreadTask::AddTask(runnable, true);
  MainThreadTask::AddTask(runnable, true);
  MainThreadTask::AddTask(std::make_shared<Counter>(), true);  // another object
  // Lambdas without a key are all different actions.
  int lambdaRuns = 0;
  MainThreadTask::AddTask([&] { ++lambdaRuns; }, true);
  MainThreadTask::AddTask([&] { ++lambdaRuns; }, true);
  // Five remain of seven: one Bump, one shared runnable, the other Counter and both lambdas.
  EXPECT_EQ(MainThreadTask::Executor().PendingTasks(), 5u);
  MainThreadTask::RunFrameTasks();
  EXPECT_EQ(counter.runs, 1);
  EXPECT_EQ(runnable->runs, 1);
  EXPECT_EQ(lambdaRuns, 2);
}

TEST_F(MainThreadTaskTest, TaskQueuedDuringTheDrainRunsInTheSameDrain) {
  std::vector<std::string> ran;
  MainThreadTask::AddTask(
      [&] {
        ran.push_back("first");
        MainThreadTask::AddTask([&] { ran.push_back("queued by first"); }, false);
        // Late work waits for RunLateFrameTasks, so the first drain leaves only two entries in the
        // list.
        MainThreadTask::AddTaskToLateUpdate([&] { ran.push_back("late"); }, false);
      },
      false);
  MainThreadTask::RunFrameTasks();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "queued by first"}));
  MainThreadTask::RunLateFrameTasks();
  EXPECT_EQ(ran.back(), "late");
  EXPECT_EQ(MainThreadTask::Executor().PendingTasks(), 0u);
}

TEST_F(MainThreadTaskTest, FailingTaskIsLoggedAndTheDrainGoesOn) {
  bool secondRan = false;
  MainThreadTask::AddTask([] { throw std::runtime_error("boom"); }, false);
  MainThreadTask::AddTask([&] { secondRan = true; }, false);
  MainThreadTask::RunFrameTasks();
  EXPECT_TRUE(secondRan);
  // Stops the case here if nothing was logged, since the next line reads the first element.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("boom"), std::string::npos);
}

TEST_F(MainThreadTaskTest, RunTaskOnTheMainThreadRunsAtOnce) {
  bool ran = false;
  MainThreadTask::RunTask([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(MainThreadTask::Executor().PendingTasks(), 0u);
}

TEST_F(MainThreadTaskTest, RunTaskFromBackgroundWaitsForTheMainThreadAlsoWhenItFails) {
  // In the failing round the flag is still set only if the task's exception does not escape
  // RunTask on the submitting thread.
  for (const bool fails : {false, true}) {
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread submitter([&] {
      MainThreadTask::RunTask([&] {
        ranOnMain = MainThreadTask::IsMainThread();
        if (fails) throw std::runtime_error("task error");
      });
      returned = true;
    });
    // Frames must run before the join: the submitter is blocked until the main thread has run its
    // task, so joining first would deadlock.
    RunFramesUntil(returned);
    submitter.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(returned);
  }
}

TEST_F(MainThreadTaskTest, BackgroundSubmittersAllRunInOrderOfEachThread) {
  constexpr int kThreads = 4;
  constexpr int kTasks = 200;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Captures t and i by value because the tasks run after both loops have ended. The lists
      // need no lock, as they are filled only during the drain on the main thread.
      for (int i = 0; i < kTasks; ++i) MainThreadTask::AddTask([&, t, i] { seen[t].push_back(i); }, false);
    });
  }
  for (auto& thread : threads) thread.join();
  MainThreadTask::RunFrameTasks();
  for (const auto& list : seen) {
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(list[i], i);
  }
}

TEST(MainThreadTaskSetUp, FirstUseOnAnotherThreadFails) {
  MainThreadTask::ResetState();
  std::string message;
  std::thread other([&] {
    try {
      // Caught inside the thread, because an exception leaving a thread's function would terminate
      // the process.
      MainThreadTask::AddTask([] {}, false);
    } catch (const std::logic_error& e) {
      message = e.what();
    }
  });
  other.join();
  EXPECT_EQ(message, "Initialize the class on the main thread, please!");
  // The main thread can still set it up, and afterwards other threads may
  // queue work.
  MainThreadTask::Initialize();
  std::thread later([] { MainThreadTask::AddTask([] {}, false); });
  later.join();
  // A count of one also shows that the refused submission left nothing in the queue.
  EXPECT_EQ(MainThreadTask::Executor().PendingTasks(), 1u);
  MainThreadTask::ResetState();
}

}  // namespace
}  // namespace gemglide

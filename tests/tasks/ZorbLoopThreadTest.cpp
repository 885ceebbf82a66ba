#include "tasks/ZorbLoopThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tasks/GameDataLoopThread.h"

namespace gemglide {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;  // a bound against hangs, not a timing check

// Posts a marker and waits until the loop has run it.
void WaitForLoop(ZorbLoopThread& thread) {
  ManualResetEvent done;
  thread.Handler().Post([&] { done.Set(); });
  ASSERT_TRUE(done.WaitFor(kPatience));
}

TEST(ZorbLoopThread, RunsActionsInOrderOnItsThreadAndSurvivesFailures) {
  ZorbLoopThread loop;
  loop.Start("TestLoop");
  std::mutex lock;
  std::vector<int> ran;
  std::vector<bool> onLoop;
  for (int i = 0; i < 50; ++i) {
    loop.Handler().Post([&, i] {
      std::lock_guard<std::mutex> guard(lock);
      ran.push_back(i);
      onLoop.push_back(loop.OnLoopThread());
    });
    if (i == 10) loop.Handler().Post([] { throw std::runtime_error("swallowed"); });
  }
  WaitForLoop(loop);
  std::lock_guard<std::mutex> guard(lock);
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(ran[i], i);
    EXPECT_TRUE(onLoop[i]);
  }
  EXPECT_NE(loop.ThreadId(), std::this_thread::get_id());
}

TEST(ZorbLoopThread, ActionPostedWhileDrainingRunsInTheSameWakeUp) {
  ZorbLoopThread loop;
  loop.Start();
  ManualResetEvent second;
  loop.Handler().Post([&] { loop.Handler().Post([&] { second.Set(); }); });
  EXPECT_TRUE(second.WaitFor(kPatience));
  // After the loop has gone to sleep, a new post wakes it.
  std::this_thread::sleep_for(20ms);
  ManualResetEvent third;
  loop.Handler().Post([&] { third.Set(); });
  EXPECT_TRUE(third.WaitFor(kPatience));
}

TEST(ZorbLoopThread, DelayedActionsRunWhenDueWithoutHoldingTheLoop) {
  ZorbLoopThread loop;
  loop.Start();
  std::mutex lock;
  std::vector<std::string> ran;
  auto record = [&](const char* what) {
    std::lock_guard<std::mutex> guard(lock);
    ran.push_back(what);
  };
  const auto start = std::chrono::steady_clock::now();
  ManualResetEvent done;
  loop.Handler().PostDelayed([&] { record("late"); done.Set(); }, 60ms);
  loop.Handler().PostDelayed([&] { record("early"); }, 30ms);
  loop.Handler().Post([&] { record("now"); });
  ASSERT_TRUE(done.WaitFor(kPatience));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "early", "late"}));
}

TEST(ZorbLoopThread, ExitDropsQueuedActionsAndEndsTheThread) {
  ZorbLoopThread loop;
  loop.Start();
  ManualResetEvent started;
  ManualResetEvent queued;
  std::atomic<int> laterRuns{0};
  // The running action asks for the exit once the others are queued (from
  // the loop's own thread Exit only asks): it finishes, they are dropped.
  loop.Handler().Post([&] {
    started.Set();
    queued.WaitFor(kPatience);
    loop.Exit();
  });
  for (int i = 0; i < 5; ++i) loop.Handler().Post([&] { ++laterRuns; });
  ASSERT_TRUE(started.WaitFor(kPatience));
  queued.Set();
  loop.Exit();  // waits for the thread
  EXPECT_EQ(laterRuns, 0);
  loop.Exit();  // a second exit is harmless
}

TEST(GameDataLoopThread, InstanceIsCreatedOnceAndRunsTasks) {
  GameDataLoopThread& first = GameDataLoopThread::Instance();
  EXPECT_EQ(&first, &GameDataLoopThread::Instance());
  EXPECT_EQ(first.Name(), "GameDataLoopThread");
  ManualResetEvent done;
  bool onLoop = false;
  GameDataLoopThread::AddTask([&] {
    onLoop = GameDataLoopThread::Instance().OnLoopThread();
    done.Set();
  });
  ASSERT_TRUE(done.WaitFor(kPatience));
  EXPECT_TRUE(onLoop);
  GameDataLoopThread::ResetInstance();
}

}  // namespace
}  // namespace gemglide

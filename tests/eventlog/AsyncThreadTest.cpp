/*
 * Drives the static AsyncThread functions and looks at what they leave behind: saved values, queue
 * files and the thread a task ran on. Records travel from the caller to a worker thread and from
 * there through a queue's writer into a file, so results are read on the worker or waited for. The
 * state is static and shared by the tests, which is why the fixture resets it before and after
 * each one.
 */
#include "eventlog/AsyncThread.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "support/Eventually.h"
#include "data/Tools.h"
#include "eventlog/ESDataBase.h"
#include "eventlog/ESDataConfig.h"
#include "eventlog/ESDataLoopThread.h"
#include "profile/ManagerLocalData.h"
#include "tasks/GameDataLoopThread.h"

namespace gemglide {
namespace {

class AsyncThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ManagerLocalData::ResetState();
    ESDataBase::ResetState();
    AsyncThread::ResetState();
    ESDataConfig::SetSettings({});  // nowhere to send: records stay queued
    AsyncThread::SetSavePath(dir.Path());
  }
  void TearDown() override {
    ESDataLoopThread::ResetInstance();
    GameDataLoopThread::ResetInstance();
    AsyncThread::ResetState();
    ESDataConfig::ResetState();
    ManagerLocalData::ResetState();
    Tools::SetClock(nullptr);
  }
  // Counts on the worker and lets the queue's writer finish first, so that writes under way are
  // included. A queue that is not there counts as 0.
  int StoredAdRecords() {
    int count = -1;
    ESDataLoopThread::Instance().RunOnWorker([&](ESDataLoopThread& worker) {
      FileRecordQueue* queue = worker.Queue("ad");
      if (queue) queue->Writer().WaitUntilDone();
      count = queue ? queue->RecordCount() : 0;
    });
    return count;
  }
  // As a member it is destroyed after TearDown, so the directory outlasts the loop instances
  // dropped there.
  testing::TempDir dir;
};

TEST_F(AsyncThreadTest, BaseRecordOnlyWhileSwitchedOnAndOnceADay) {
  std::int64_t now = 1'700'000'000'000;
  // The clock reads now by reference, so adding to it later moves the time the code sees.
  Tools::SetClock([&] { return now; });
  EXPECT_FALSE(AsyncThread::SubmitBaseData2ES());  // the switch starts off
  // A refused call must not save a time, or it would use up the day's record.
  EXPECT_FALSE(ManagerLocalData::HaveData("SubmitBaseDataTime"));

  AsyncThread::SetSubmitAdData2ESEnabled(true);
  EXPECT_TRUE(AsyncThread::SubmitBaseData2ES());
  EXPECT_EQ(ManagerLocalData::GetStringData("SubmitBaseDataTime"), std::to_string(now));
  EXPECT_FALSE(AsyncThread::SubmitBaseData2ES());  // same day
  now += 2 * 86'400'000LL;
  EXPECT_TRUE(AsyncThread::SubmitBaseData2ES());
  // Both are stored once the queue's opening pause has passed.
  EXPECT_TRUE(test::Eventually([&] { return StoredAdRecords() == 2; }));
  EXPECT_TRUE(std::filesystem::exists(dir.File("es_ad.dat")));
}

TEST_F(AsyncThreadTest, SubmitOperationsOfTheGameDoNothing) {
  AsyncThread::SubmitData2ES("game_start", nlohmann::json{{"a", 1}});
  AsyncThread::SubmitAdData2ES("{}", "chance", true);
  EXPECT_FALSE(std::filesystem::exists(dir.File("es.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("es_ad.dat")));
}

TEST_F(AsyncThreadTest, AddTaskRunsOnTheGeneralLoop) {
  ManualResetEvent done;
  bool onLoop = false;
  AsyncThread::AddTask([&] {
    onLoop = GameDataLoopThread::Instance().OnLoopThread();
    done.Set();
  });
  // The task writes to locals of this test, so the test must not end before it has run. Set comes
  // after onLoop is written, which makes the value ready to read here; ten seconds only bounds a
  // hang.
  ASSERT_TRUE(done.WaitFor(std::chrono::seconds(10)));
  EXPECT_TRUE(onLoop);
}

}  // namespace
}  // namespace gemglide

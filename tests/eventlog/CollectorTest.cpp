// The upload path against a collector on the loopback interface: the
// sender's reply table, and the worker's batching, removal, requeueing and
// recovery.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "LoopbackCollector.h"
#include "TempDir.h"
#include "data/Log.h"
#include "eventlog/ESDataConfig.h"
#include "eventlog/ESDataLoopThread.h"
#include "eventlog/ESDataSender.h"
#include "support/Eventually.h"

namespace gemglide {
namespace {

using namespace std::chrono_literals;
using testing::CollectorSettings;
using testing::LoopbackCollector;
using testing::Reply;
using nlohmann::json;

constexpr auto kPatience = 15s;  // a bound against hangs, not a timing check
constexpr auto kTestPause = 20ms;

const FormFields kFields = {{"sig_kv", "T1234567"},
                            {"signature", ESDataHelper::HmacSha256("{\"data\":[{\"a\":1}]}", testing::CollectorKey())},
                            {"content", "{\"data\":[{\"a\":1}]}"},
                            {"cten", "p"}};

struct SenderCase {
  const char* name;
  Reply reply;
  bool refused;
  bool accepted;
};

TEST(ESDataSenderUpload, ReplyTable) {
  const std::vector<SenderCase> cases = {
      {"accepted", Reply::Accept, false, true},     {"status 500", Reply::Status500, false, false},
      {"meta code 500", Reply::Meta500, false, false}, {"not JSON", Reply::NotJson, false, false},
      {"time-out", Reply::Hang, false, false},      {"connection refused", Reply::Accept, true, false},
      {"accepting reply past the size cap", Reply::Oversized, false, false},
  };
  for (const SenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackCollector collector;
    collector.SetReply(c.reply);
    const int port = c.refused ? testing::ClosedPort() : collector.Port();
    ESDataSender sender(CollectorSettings(port));
    ManualResetEvent done;
    std::atomic<int> successes{0}, failures{0};
    std::string type;
    ASSERT_TRUE(sender.SendESData(
        "game", kFields,
        [&](const std::string& t) {
          type = t;
          ++successes;
          done.Set();
        },
        [&](const std::string& t) {
          type = t;
          ++failures;
          done.Set();
        }));
    if (c.reply == Reply::Hang) {  // still waiting for the reply: one upload at a time
      EXPECT_TRUE(sender.IsSending());
      EXPECT_FALSE(sender.SendESData("game", kFields, nullptr, nullptr));
    }
    ASSERT_TRUE(done.WaitFor(kPatience));
    ASSERT_TRUE(sender.WaitUntilIdle(kPatience));
    EXPECT_FALSE(sender.IsSending());
    EXPECT_EQ(successes + failures, 1);
    EXPECT_EQ(successes == 1, c.accepted);
    EXPECT_EQ(type, "game");
    if (!c.refused) {
      const auto uploads = collector.Uploads();
      ASSERT_EQ(uploads.size(), 1u);
      EXPECT_TRUE(uploads[0].gzipped);
      EXPECT_EQ(uploads[0].contentType, ESDataSender::FormContentType);
      EXPECT_EQ(uploads[0].fieldOrder, (std::vector<std::string>{"sig_kv", "signature", "content", "cten"}));
      EXPECT_TRUE(uploads[0].signatureOk);
    }
    collector.Release();
  }
}

// Sets the proxy variables of the environment for one test.
class ProxyEnvironment {
 public:
  explicit ProxyEnvironment(const std::string& proxy) {
    for (const char* name : kProxies) Save(name), setenv(name, proxy.c_str(), 1);
    for (const char* name : kExceptions) Save(name), unsetenv(name);
  }
  ~ProxyEnvironment() {
    for (const char* name : kProxies) unsetenv(name);
    for (const char* name : kExceptions) unsetenv(name);
    for (const auto& [name, value] : _saved) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  void Save(const char* name) {
    if (const char* value = std::getenv(name)) _saved.emplace_back(name, value);
  }
  static constexpr const char* kProxies[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                             "ALL_PROXY"};
  static constexpr const char* kExceptions[] = {"no_proxy", "NO_PROXY"};
  std::vector<std::pair<std::string, std::string>> _saved;
};

TEST(ESDataSenderUpload, PlainHttpNeverGoesThroughAProxy) {
  testing::LoopbackProxy proxy;
  LoopbackCollector collector;
  collector.SetReply(Reply::Status500);  // only the proxy would accept
  ProxyEnvironment environment(proxy.Url());
  ESDataSender sender(CollectorSettings(collector.Port()));
  ManualResetEvent done;
  bool accepted = false;
  ASSERT_TRUE(sender.SendESData(
      "game", kFields,
      [&](const std::string&) {
        accepted = true;
        done.Set();
      },
      [&](const std::string&) { done.Set(); }));
  ASSERT_TRUE(done.WaitFor(kPatience));
  ASSERT_TRUE(sender.WaitUntilIdle(kPatience));
  EXPECT_EQ(proxy.Requests(), 0);
  EXPECT_EQ(collector.Uploads().size(), 1u);
  EXPECT_FALSE(accepted);
}

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogLevel, const std::string&, const std::string& text) {
      std::lock_guard<std::mutex> lock(_lock);
      logged.push_back(text);
    });
  }
  void TearDown() override {
    collector.Release();
    worker.reset();
    Log::SetSink(nullptr);
  }

  void StartWorker(const EventLogSettings& settings, std::chrono::milliseconds pause = kTestPause) {
    worker = std::make_unique<ESDataLoopThread>(settings, pause);
    worker->SetUploadListener([this](const SendOutcome& outcome) {
      std::lock_guard<std::mutex> lock(_lock);
      _uploads.push_back(outcome);
      _changed.notify_all();
    });
  }
  void StartWorker() { StartWorker(CollectorSettings(collector.Port())); }

  // The next upload the worker finished by itself.
  SendOutcome NextUpload() {
    std::unique_lock<std::mutex> lock(_lock);
    EXPECT_TRUE(_changed.wait_for(lock, kPatience, [this] { return !_uploads.empty(); }));
    if (_uploads.empty()) return {};
    SendOutcome outcome = _uploads.front();
    _uploads.pop_front();
    lock.unlock();
    worker->WaitUntilSenderIdle(kPatience);
    return outcome;
  }
  // Runs the send step and waits for what it did.
  SendOutcome SendAndWait(const std::string& esType) {
    ManualResetEvent done;
    SendOutcome result;
    worker->SendESData(esType, [&](const SendOutcome& outcome) {
      result = outcome;
      done.Set();
    });
    EXPECT_TRUE(done.WaitFor(kPatience));
    worker->WaitUntilSenderIdle(kPatience);
    std::lock_guard<std::mutex> lock(_lock);
    _uploads.clear();  // the listener saw it too
    return result;
  }
  // The "n" members of the records in a kind's queue, oldest first.
  std::vector<int> Queued(const std::string& esType) {
    std::vector<int> numbers;
    worker->RunOnWorker([&](ESDataLoopThread& w) {
      FileRecordQueue* queue = w.Queue(esType);
      if (!queue) return;
      queue->Writer().WaitUntilDone();
      for (const std::string& text : queue->FetchRecord(1000, false).value_or(std::vector<std::string>{}))
        numbers.push_back(json::parse(text).value("n", -1));
    });
    return numbers;
  }
  // A queue file holding records {"n": 0} ... {"n": count - 1}.
  void Prefill(const std::string& esType, int count) {
    FileRecordQueue queue(dir.File(ESDataConfig::GetESFileName(esType)), ESDataConfig::GetESRecordSize(esType),
                          ESDataConfig::GetESRecordMaxCount(esType));
    for (int n = 0; n < count; ++n) queue.WriteRecord(json{{"n", n}}.dump());
    queue.Writer().WaitUntilDone();
  }
  // Opens a kind's queue and waits until it takes writes.
  void OpenQueue(const std::string& path, const std::string& esType) {
    ManualResetEvent opened;
    worker->OpenQueue(path, esType, [&] { opened.Set(); });
    ASSERT_TRUE(opened.WaitFor(kPatience));
  }
  static std::vector<int> Numbers(const std::vector<json>& records) {
    std::vector<int> numbers;
    for (const json& record : records) numbers.push_back(record.value("n", -1));
    return numbers;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> numbers;
    for (int n = from; n < to; ++n) numbers.push_back(n);
    return numbers;
  }

  testing::TempDir dir;
  LoopbackCollector collector;
  std::unique_ptr<ESDataLoopThread> worker;
  std::vector<std::string> logged;  // guarded by _lock
  std::mutex _lock;

 private:
  std::condition_variable _changed;
  std::deque<SendOutcome> _uploads;
};

TEST_F(WorkerTest, GameUploadStartsAtTheThirdRecord) {
  StartWorker();
  OpenQueue(dir.Path(), "game");  // past its opening pause
  worker->WriteRecord(dir.Path(), json{{"n", 0}}, "game");
  worker->WriteRecord(dir.Path(), json{{"n", 1}}, "game");
  // Two records start no upload (the third one's upload below takes all
  // three).
  ASSERT_TRUE(test::Eventually([&] { return Queued("game") == Range(0, 2); }));
  EXPECT_TRUE(collector.Uploads().empty());
  worker->WriteRecord(dir.Path(), json{{"n", 2}}, "game");
  const SendOutcome outcome = NextUpload();
  EXPECT_EQ(outcome.kind, SendOutcome::Kind::Accepted);
  EXPECT_EQ(outcome.records, 3);
  EXPECT_EQ(Numbers(collector.AcceptedRecords()), Range(0, 3));
  EXPECT_TRUE(Queued("game").empty());
  EXPECT_TRUE(std::filesystem::exists(dir.File("es.dat")));
  const auto counters = worker->GetCounters();
  EXPECT_EQ(counters.totalWrite, 3);
  EXPECT_EQ(counters.sendSuccess, 3);
}

TEST_F(WorkerTest, AdUploadStartsAtTheTenthRecord) {
  StartWorker();
  OpenQueue(dir.Path(), "ad");
  for (int n = 0; n < 9; ++n) worker->WriteRecord(dir.Path(), json{{"n", n}}, "ad");
  ASSERT_TRUE(test::Eventually([&] { return Queued("ad") == Range(0, 9); }));
  EXPECT_TRUE(collector.Uploads().empty());
  worker->WriteRecord(dir.Path(), json{{"n", 9}}, "ad");
  EXPECT_EQ(NextUpload().records, 10);
  EXPECT_EQ(Numbers(collector.AcceptedRecords()), Range(0, 10));
  EXPECT_TRUE(std::filesystem::exists(dir.File("es_ad.dat")));
}

struct FailureCase {
  const char* name;
  Reply reply;
  bool refused;
};

// Every failing reply leaves the batch queued at the tail; after the
// collector recovers each record arrives exactly once.
TEST_F(WorkerTest, FailedBatchMovesToTheTailAndIsDeliveredOnceAfterRecovery) {
  const std::vector<FailureCase> cases = {{"status 500", Reply::Status500, false},
                                          {"meta code 500", Reply::Meta500, false},
                                          {"not JSON", Reply::NotJson, false},
                                          {"time-out", Reply::Hang, false},
                                          {"connection refused", Reply::Accept, true},
                                          {"accepting reply past the size cap", Reply::Oversized, false}};
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir caseDir;
    std::unique_ptr<LoopbackCollector> caseCollector;  // for a refused connection, none until recovery
    int port = 0;
    if (c.refused) {
      port = testing::ClosedPort();
    } else {
      caseCollector = std::make_unique<LoopbackCollector>();
      caseCollector->SetReply(c.reply);
      port = caseCollector->Port();
    }
    StartWorker(CollectorSettings(port));
    {
      FileRecordQueue queue((std::filesystem::path(caseDir.Path()) / "es.dat").string(), 20480, 100);
      for (int n = 0; n < 25; ++n) queue.WriteRecord(json{{"n", n}}.dump());
      queue.Writer().WaitUntilDone();
    }
    OpenQueue(caseDir.Path(), "game");

    SendOutcome failed = SendAndWait("game");
    EXPECT_EQ(failed.kind, SendOutcome::Kind::Failed);
    EXPECT_EQ(failed.records, 20);
    std::vector<int> expected = Range(20, 25);
    for (int n : Range(0, 20)) expected.push_back(n);
    EXPECT_EQ(Queued("game"), expected);

    if (c.refused) {
      caseCollector = std::make_unique<LoopbackCollector>(port);
      ASSERT_EQ(caseCollector->Port(), port);
    }
    caseCollector->Release();
    caseCollector->SetReply(Reply::Accept);
    EXPECT_EQ(SendAndWait("game").kind, SendOutcome::Kind::Accepted);
    EXPECT_EQ(Queued("game"), Range(15, 20));  // 20 left the head, 5 remain
    EXPECT_EQ(SendAndWait("game").affected, 5);
    EXPECT_TRUE(Queued("game").empty());
    EXPECT_EQ(SendAndWait("game").kind, SendOutcome::Kind::NothingToSend);

    std::vector<int> delivered = Numbers(caseCollector->AcceptedRecords());
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, Range(0, 25));  // each exactly once
    for (const auto& upload : caseCollector->Uploads()) EXPECT_TRUE(upload.signatureOk);
    worker.reset();
  }
}

// The game's first records arrive before their queue has opened: they are
// stored in order once it has, and each write step then asks for an upload
// if three records wait. The first request starts one upload of all three;
// the others run once that upload is over, before its result has been
// applied, and send nothing.
TEST_F(WorkerTest, RecordsWrittenWhileTheQueueOpensGoOutInOneUpload) {
  // No pause: each write's request is due as soon as the write has run.
  StartWorker(CollectorSettings(collector.Port()), 0ms);
  worker->SetUploadStartedHook([this] { worker->WaitUntilSenderIdle(kPatience); });
  // Everything below is queued before the worker takes any of it: the first
  // write opens the queue, the others wait for it to open.
  ManualResetEvent allQueued;
  worker->Handler().Post([&] { allQueued.Wait(); });
  for (int n = 0; n < 3; ++n) worker->WriteRecord(dir.Path(), json{{"n", n}}, "game");
  // Runs on the worker right after the three held writes: once the queue's
  // writer has stored them, all three requests are due together.
  worker->OpenQueue(dir.Path(), "game", [this] { worker->Queue("game")->Writer().WaitUntilDone(); });
  allQueued.Set();
  const SendOutcome outcome = NextUpload();
  EXPECT_EQ(outcome.kind, SendOutcome::Kind::Accepted);
  EXPECT_EQ(outcome.records, 3);
  EXPECT_EQ(collector.Uploads().size(), 1u);
  EXPECT_EQ(Numbers(collector.AcceptedRecords()), Range(0, 3));
  EXPECT_TRUE(Queued("game").empty());
}

// A send step that runs after the upload has ended but before its result is
// applied (the sender is idle, the batch still at the head of the queue)
// must not send the batch a second time.
TEST_F(WorkerTest, ASendStepBeforeTheLastResultIsAppliedSendsNothing) {
  StartWorker();
  Prefill("game", 3);
  OpenQueue(dir.Path(), "game");
  worker->SendESData("game");
  // Holds the worker until that upload is over; its result is posted behind
  // the send step below.
  worker->Handler().Post([this] { worker->WaitUntilSenderIdle(kPatience); });
  ManualResetEvent secondDone;
  SendOutcome second;
  worker->SendESData("game", [&](const SendOutcome& outcome) {
    second = outcome;
    secondDone.Set();
  });
  ASSERT_TRUE(secondDone.WaitFor(kPatience));
  const SendOutcome first = NextUpload();
  EXPECT_EQ(first.kind, SendOutcome::Kind::Accepted);
  EXPECT_EQ(first.affected, 3);
  EXPECT_EQ(second.kind, SendOutcome::Kind::Busy);
  EXPECT_EQ(collector.Uploads().size(), 1u);
  EXPECT_EQ(Numbers(collector.AcceptedRecords()), Range(0, 3));
  EXPECT_TRUE(Queued("game").empty());
}

// How a write during an upload of 20 meets the queue.
enum class Interleave {
  WhileUploading,       // the worker runs it while the collector holds the reply
  BehindBusyWriter,     // the queue's writer has not stored the earlier writes yet
  BeforeResultApplied,  // it runs after the upload ended, before the result is applied
};

struct PushOutCase {
  const char* name;
  int prefill;                 // records {"n": 0 ...} in the queue before the upload
  std::vector<json> writes;    // written during the upload, "n" going on from prefill
  Interleave interleave;
  int pushedOut;               // records of the batch that the writes push out
};

// However the writes interleave with the upload, the removal or requeue
// after it touches only the records of the batch that are still there.
TEST_F(WorkerTest, RecordsPushedOutDuringAnUploadAreLeftOutOfItsRemovalOrRequeue) {
  const std::string twoSlots(ESDataConfig::GetESRecordSize("game"), 'x');
  const std::vector<PushOutCase> cases = {
      {"one write into a full queue", 100, {json{{"n", 100}}}, Interleave::WhileUploading, 1},
      {"two writes into a queue of 99, the writer behind", 99, {json{{"n", 99}}, json{{"n", 100}}},
       Interleave::BehindBusyWriter, 1},
      {"a record of two slots into a full queue", 100, {json{{"n", 100}, {"pad", twoSlots}}},
       Interleave::WhileUploading, 2},
      {"one write into a full queue, after the upload", 100, {json{{"n", 100}}}, Interleave::BeforeResultApplied, 1},
  };
  for (const PushOutCase& c : cases) {
    for (const bool accepted : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (accepted ? ", accepted" : ", failed"));
      testing::TempDir caseDir;
      LoopbackCollector caseCollector;
      caseCollector.SetReply(accepted ? Reply::HoldThenAccept : Reply::HoldThen500);
      EventLogSettings settings = CollectorSettings(caseCollector.Port());
      settings.timeout = 5s;  // the test releases the collector itself
      StartWorker(settings);
      {
        FileRecordQueue queue((std::filesystem::path(caseDir.Path()) / "es.dat").string(), 20480, 100);
        for (int n = 0; n < c.prefill; ++n) queue.WriteRecord(json{{"n", n}}.dump());
        queue.Writer().WaitUntilDone();
      }
      OpenQueue(caseDir.Path(), "game");
      worker->SendESData("game");
      ASSERT_TRUE(caseCollector.WaitForRequests(1));
      const int last = c.prefill + static_cast<int>(c.writes.size());  // one past the newest "n"

      ManualResetEvent writerGate;
      if (c.interleave == Interleave::BehindBusyWriter) {
        worker->RunOnWorker([&](ESDataLoopThread& w) {
          w.Queue("game")->Writer().DoAction([&](FileRecordQueue&) { writerGate.Wait(); });
        });
      }
      if (c.interleave == Interleave::BeforeResultApplied) {
        worker->Handler().Post([this] { worker->WaitUntilSenderIdle(kPatience); });
      }
      for (const json& record : c.writes) worker->WriteRecord(caseDir.Path(), record, "game");
      if (c.interleave != Interleave::BeforeResultApplied) {
        worker->RunOnWorker([](ESDataLoopThread&) {});  // the write steps have run
        writerGate.Set();
        worker->RunOnWorker([](ESDataLoopThread& w) { w.Queue("game")->Writer().WaitUntilDone(); });
        int alreadyDeleted = -1;
        worker->RunOnWorker([&](ESDataLoopThread& w) { alreadyDeleted = w.AlreadyDeleted("game"); });
        EXPECT_EQ(alreadyDeleted, c.pushedOut);
        EXPECT_EQ(Queued("game"), Range(c.pushedOut, last));
      }
      caseCollector.Release();
      const SendOutcome outcome = NextUpload();
      EXPECT_EQ(outcome.records, 20);
      EXPECT_EQ(outcome.affected, 20 - c.pushedOut);
      std::vector<int> expected = Range(20, last);
      if (!accepted) {
        for (int n : Range(c.pushedOut, 20)) expected.push_back(n);
      }
      EXPECT_EQ(Queued("game"), expected);
      worker.reset();
    }
  }
}

TEST_F(WorkerTest, WithoutSettingsRecordsStayQueuedAndTheKeyIsNeverLogged) {
  EventLogSettings settings = CollectorSettings(collector.Port());
  settings.collectorUrl.clear();
  StartWorker(settings);
  OpenQueue(dir.Path(), "game");
  for (int n = 0; n < 4; ++n) worker->WriteRecord(dir.Path(), json{{"n", n}}, "game");
  EXPECT_EQ(SendAndWait("game").kind, SendOutcome::Kind::NotConfigured);
  EXPECT_EQ(SendAndWait("game").kind, SendOutcome::Kind::NotConfigured);
  EXPECT_EQ(Queued("game"), Range(0, 4));
  EXPECT_TRUE(collector.Uploads().empty());
  std::lock_guard<std::mutex> lock(_lock);
  int mentions = 0;
  for (const std::string& line : logged) {
    EXPECT_EQ(line.find(settings.hashKey), std::string::npos);
    EXPECT_EQ(line.find(testing::CollectorKey()), std::string::npos);
    if (line.find("nowhere to send") != std::string::npos) ++mentions;
  }
  EXPECT_EQ(mentions, 1);
}

TEST_F(WorkerTest, GameAndAdRecordsAreBuiltOnTheWorkerIntoTheirQueues) {
  EventLogSettings settings = CollectorSettings(collector.Port());
  settings.collectorUrl.clear();  // keep them queued
  StartWorker(settings);
  OpenQueue(dir.Path(), "game");
  OpenQueue(dir.Path(), "ad");
  worker->WriteGameRecord(dir.Path(), "slide_block", json{{"score", 10}});
  worker->WriteAdRecord(dir.Path(), R"({"event_meta": {}})", "second_chance", true);
  worker->WriteAdRecord(dir.Path(), "not an ad event", "x", false);  // logged, nothing stored
  ASSERT_TRUE(test::Eventually([&] { return Queued("game").size() == 1 && Queued("ad").size() == 1; }));
  std::vector<json> game, ad;
  worker->RunOnWorker([&](ESDataLoopThread& w) {
    for (const char* kind : {"game", "ad"}) {
      FileRecordQueue* queue = w.Queue(kind);
      ASSERT_NE(queue, nullptr) << kind;
      queue->Writer().WaitUntilDone();
      for (const std::string& text : queue->FetchRecord(10, false).value_or(std::vector<std::string>{}))
        (std::string(kind) == "game" ? game : ad).push_back(json::parse(text));
    }
  });
  ASSERT_EQ(game.size(), 1u);
  EXPECT_EQ(game[0]["h5Action"], "slide_block");
  EXPECT_EQ(game[0]["h5Para"]["score"], 10);
  ASSERT_EQ(ad.size(), 1u);
  EXPECT_EQ(ad[0]["event_name"], "ad_return");
  EXPECT_EQ(ad[0]["event_meta"]["ad_chance_name"], "second_chance");
  std::lock_guard<std::mutex> lock(_lock);
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const std::string& line) { return line.find("not a JSON object") != std::string::npos; }));
}

TEST_F(WorkerTest, RecordsThatAreNotJsonLeaveWithTheirBatch) {
  StartWorker();
  {
    FileRecordQueue queue(dir.File("es.dat"), 20480, 100);
    for (const char* text : {"{\"n\":0}", "not json", "{\"n\":1}"}) queue.WriteRecord(text);
    queue.Writer().WaitUntilDone();
  }
  OpenQueue(dir.Path(), "game");
  const SendOutcome outcome = SendAndWait("game");
  EXPECT_EQ(outcome.kind, SendOutcome::Kind::Accepted);
  EXPECT_EQ(outcome.affected, 3);
  EXPECT_EQ(Numbers(collector.AcceptedRecords()), Range(0, 2));
  EXPECT_TRUE(Queued("game").empty());
}

}  // namespace
}  // namespace gemglide

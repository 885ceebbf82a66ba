/*
 * Takes event records from any thread, stores them in per-kind queues and uploads them in batches.
 * A write is posted to the worker, where WriteStep opens the queue if needed, stores the text and
 * posts a delayed count check that may lead to SendStep. The upload's result comes back as another
 * post to AfterUpload, and SettleBatch then hops to the queue's writer and back before the batch
 * ends. _batch is the state that ties these steps together: it is set before the sender is called
 * and must be cleared on each way out, or later sends would find the worker busy.
 */
#include "eventlog/ESDataLoopThread.h"

#include <filesystem>

#include "data/Log.h"
#include "eventlog/ESDataBase.h"
#include "eventlog/ESDataConfig.h"
#include "eventlog/ESDataHelper.h"
#include "tasks/ProcessInstance.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

using nlohmann::json;

// Record text as stored: compact JSON; text that is not valid UTF-8 is
// replaced rather than losing the whole record.
std::string ToText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

// The loop starts in the body, after every member has been initialised, so the first posted step
// finds them ready.
ESDataLoopThread::ESDataLoopThread(EventLogSettings settings, std::chrono::milliseconds pause)
    : _settings(std::move(settings)), _pause(pause) {
  Start(ThreadName);
}

ESDataLoopThread::~ESDataLoopThread() {
  // The loop ends first, so nothing starts another upload; then the sender
  // waits for an upload in flight (its result is posted to the ended loop
  // and dropped: the records stay queued); then the queues let their
  // writers finish.
  Exit();
  std::lock_guard<std::mutex> lock(_senderLock);
  _eventSender.reset();
}

// The worker gets its own copy of the settings when it is constructed; a later
// ESDataConfig::SetSettings does not change one that is already running.
ESDataLoopThread& ESDataLoopThread::Instance() {
  return ProcessInstance<ESDataLoopThread>::Get([] { return new ESDataLoopThread(ESDataConfig::Settings()); });
}

void ESDataLoopThread::ResetInstance() { ProcessInstance<ESDataLoopThread>::Reset(); }

// Keeps a std::exception thrown by one step from leaving that step's post. SendESData also asks
// for the text, to build its Error outcome.
bool ESDataLoopThread::Guarded(const char* step, const std::function<void()>& fn, std::string* error) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Log::Error(TAG, step, e.what());
    if (error) *error = e.what();
  }
  return false;
}

void ESDataLoopThread::WriteGameRecord(std::string savePath, std::string h5Action, json content) {
  Handler().Post([this, savePath = std::move(savePath), h5Action = std::move(h5Action), content = std::move(content)] {
    Guarded("game record", [&] { WriteRecord(savePath, ESDataBase::GenerateData(h5Action, content), "game"); });
  });
}

// The record is built on the worker. Content that is not a JSON object makes GenerateAdData throw,
// which is logged here; WriteRecord is then not reached, so nothing is stored or counted.
void ESDataLoopThread::WriteAdRecord(std::string savePath, std::string content, std::string adChance,
                                     bool isBannerReturn) {
  Handler().Post([this, savePath = std::move(savePath), content = std::move(content), adChance = std::move(adChance),
                  isBannerReturn] {
    Guarded("ad record",
            [&] { WriteRecord(savePath, ESDataBase::GenerateAdData(content, adChance, isBannerReturn), "ad"); });
  });
}

// Unlike the game and ad records, this one is built on the calling thread, so an exception from
// GenerateBaseData reaches the caller. It goes into the ad queue.
void ESDataLoopThread::WriteBaseData(const std::string& savePath) {
  WriteRecord(savePath, ESDataBase::GenerateBaseData(), "ad");
}

void ESDataLoopThread::WriteRecord(const std::string& path, const json& content, const std::string& esType) {
  // Counts requests at the time of the call, before the record is stored.
  ++_totalWriteCount;
  Handler().Post([=, this] { Guarded("write", [&] { WriteStep(path, content, esType); }); });
}

void ESDataLoopThread::SendESData(const std::string& esType) { SendESData(esType, nullptr); }

void ESDataLoopThread::SendESData(const std::string& esType, SendDone done) {
  Handler().Post([=, this] {
    std::string error;
    if (!Guarded("send", [&] { SendStep(esType, done); }, &error) && done) {
      done({SendOutcome::Kind::Error, esType, 0, 0, error});
    }
  });
}

// opened runs here if the queue is ready or could not be created. During the opening pause
// EnsureQueue has kept it and runs it later, which is why that case is left out below.
void ESDataLoopThread::OpenQueue(const std::string& path, const std::string& esType, std::function<void()> opened) {
  Handler().Post([=, this] {
    auto then = [opened] {
      if (opened) opened();
    };
    bool ready = false;
    Guarded("open", [&] { ready = EnsureQueue(path, esType, then); });
    if (ready || !Queue(esType)) then();
  });
}

void ESDataLoopThread::SetUploadListener(SendDone listener) {
  std::lock_guard<std::mutex> lock(_listenerLock);
  _listener = std::move(listener);
}

// The lambda may capture by reference because this call does not return before done is set. On the
// worker itself the wait would block the very thread that has to run the post.
void ESDataLoopThread::RunOnWorker(const std::function<void(ESDataLoopThread&)>& fn) {
  ManualResetEvent done;
  Handler().Post([&] {
    Guarded("task", [&] { fn(*this); });
    done.Set();
  });
  done.Wait();
}

FileRecordQueue* ESDataLoopThread::Queue(const std::string& esType) {
  const auto it = _recFileDict.find(esType);
  return it == _recFileDict.end() ? nullptr : it->second.queue.get();
}

// With a mark of 40 and PushedOut() now at 43, three records of the batch are already gone.
int ESDataLoopThread::AlreadyDeleted(const std::string& esType) {
  FileRecordQueue* queue = Queue(esType);
  if (!_batch || _batch->esType != esType || !queue) return 0;
  return static_cast<int>(queue->PushedOut() - _batch->pushedOutMark);
}

bool ESDataLoopThread::IsSending() const {
  std::lock_guard<std::mutex> lock(_senderLock);
  return _eventSender && _eventSender->IsSending();
}

bool ESDataLoopThread::WaitUntilSenderIdle(std::chrono::milliseconds timeout) {
  ESDataSender* sender = nullptr;
  {
    // The lock covers only the pointer read; holding it through the wait would block IsSending and
    // EnsureSender for up to the whole timeout.
    std::lock_guard<std::mutex> lock(_senderLock);
    sender = _eventSender.get();  // lives until the worker is destroyed
  }
  return !sender || sender->WaitUntilIdle(timeout);
}

ESDataLoopThread::Counters ESDataLoopThread::GetCounters() const {
  return {_totalWriteCount.load(), _totalCount.load(), _sendSuccessCount.load(), _failCount.load()};
}

void ESDataLoopThread::EnsureSender() {
  std::lock_guard<std::mutex> lock(_senderLock);
  if (!_eventSender) _eventSender = std::make_unique<ESDataSender>(_settings);
}

// True means the queue can be written now and then has not been called. False means then was kept
// and runs on the worker after the pause. If opening throws, neither queue nor opening is set, so
// the next write of the kind tries again.
bool ESDataLoopThread::EnsureQueue(const std::string& path, const std::string& esType, std::function<void()> then) {
  KindState& state = _recFileDict[esType];
  if (state.opening) {
    // Later writes of the kind wait for the first one, so records keep
    // their order.
    state.waiting.push_back(std::move(then));
    return false;
  }
  if (state.queue) return true;
  if (!path.empty()) std::filesystem::create_directories(path);  // a first run has no data folder yet
  const std::string file = (std::filesystem::path(path) / ESDataConfig::GetESFileName(esType)).string();
  state.queue = std::make_unique<FileRecordQueue>(file, ESDataConfig::GetESRecordSize(esType),
                                                  ESDataConfig::GetESRecordMaxCount(esType));
  state.opening = true;
  Handler().PostDelayed(
      [this, esType, then = std::move(then)] {
        KindState& opened = _recFileDict[esType];
        opened.opening = false;
        // The flag is cleared and the list emptied before any step runs: each step calls
        // EnsureQueue again through WriteStep and would otherwise be put back on the waiting list.
        // The write that opened the queue goes first, then the others in order of arrival.
        std::vector<std::function<void()>> waiting = std::move(opened.waiting);
        opened.waiting.clear();
        Guarded("write", then);
        for (const auto& step : waiting) Guarded("write", step);
      },
      _pause);
  return false;
}

void ESDataLoopThread::WriteStep(const std::string& path, const json& content, const std::string& esType) {
  // On false this same step has been handed over as the continuation and runs again from the top,
  // so nothing may be stored before this line.
  if (!EnsureQueue(path, esType, [=, this] { WriteStep(path, content, esType); })) return;
  FileRecordQueue& queue = *Queue(esType);
  const std::string text = ToText(content);
  EnsureSender();
  queue.WriteRecord(text);
  // While a batch is out the record just waits: the queue's writer counts
  // what it pushes out of the head, and the next write after the batch has
  // settled starts the next upload.
  if (_batch || IsSending()) return;
  // The count is read after the pause, so it includes writes made meanwhile. Several quick writes
  // each post a check; once one has started an upload, the others end as Busy in SendStep.
  Handler().PostDelayed(
      [this, esType] {
        FileRecordQueue* stored = Queue(esType);
        if (stored && stored->RecordCount() >= ESDataConfig::GetESMinSendCount(esType)) SendESData(esType);
      },
      _pause);
}

void ESDataLoopThread::SendStep(const std::string& esType, SendDone done) {
  auto report = [&](SendOutcome::Kind kind, int records = 0, int affected = 0) {
    if (done) done({kind, esType, records, affected, ""});
  };
  const std::string problem = _settings.SendProblem();
  if (!problem.empty()) {
    // Logged once per worker, since each write past the minimum count would come through here
    // again.
    if (!_notConfiguredLogged) Log::Warning(TAG, "records stay queued, nowhere to send them:", problem);
    _notConfiguredLogged = true;
    report(SendOutcome::Kind::NotConfigured);
    return;
  }
  EnsureSender();
  if (_batch || IsSending()) {
    report(SendOutcome::Kind::Busy);
    return;
  }
  FileRecordQueue* queue = Queue(esType);
  if (!queue || queue->RecordCount() == 0) {
    report(SendOutcome::Kind::NothingToSend);
    return;
  }
  std::uint64_t pushedOutMark = 0;
  const auto texts = queue->FetchRecord(ESDataConfig::GetESMaxSendCount(esType), false, &pushedOutMark);
  if (!texts) {
    report(SendOutcome::Kind::NothingToSend);
    return;
  }
  json batch = json::array();
  for (const std::string& text : *texts) {
    json record = json::parse(text, nullptr, false);
    if (record.is_discarded()) {
      Log::Warning(TAG, "a stored record is not JSON; it goes out with its batch unsent", esType);
      continue;
    }
    batch.push_back(std::move(record));
  }
  // The batch covers every fetched record, so that removal after the upload
  // takes exactly the records that were read.
  const int n = static_cast<int>(texts->size());
  // No record could be parsed, so the batch is settled without an upload and without requeueing.
  // That takes the records off the head, where the next send would only read them again.
  if (batch.empty()) {
    _batch = Batch{esType, n, pushedOutMark};
    SettleBatch(false, [done, esType, n](int affected) {
      if (done) done({SendOutcome::Kind::NothingToSend, esType, n, affected, ""});
    });
    return;
  }
  // The signature is made over this exact string and the same string is sent; serialising a second
  // time for either use could make them differ.
  const std::string content = ToText(json{{"data", batch}});
  const FormFields fields = {
      {"sig_kv", _settings.sigKey},
      {"signature", ESDataHelper::GetESSignature(content, _settings.hashKey, _settings.hashTable)},
      {"content", content},
      {"cten", "p"},
  };
  _totalCount += n;
  // Both callbacks only post, so AfterUpload touches _batch on the worker, whichever thread the
  // sender calls them from.
  auto handBack = [this, n, done](bool accepted) {
    return [this, n, done, accepted](const std::string& type) {
      Handler().Post([this, type, n, done, accepted] {
        Guarded("after upload", [&] { AfterUpload(type, n, accepted, done); });
      });
    };
  };
  _batch = Batch{esType, n, pushedOutMark};
  bool started = false;
  try {
    std::lock_guard<std::mutex> lock(_senderLock);
    started = _eventSender->SendESData(esType, fields, handBack(true), handBack(false));
  } catch (...) {
    // No result will arrive for an upload that did not start, so the batch has to be ended here;
    // the exception goes on to SendESData, which reports it as Error.
    _batch.reset();
    throw;
  }
  if (!started) {
    _batch.reset();
    report(SendOutcome::Kind::Busy);
    return;
  }
  if (_uploadStarted) _uploadStarted();
}

// The counters grow by the whole batch, while affected may be smaller: if 3 of 20 records were
// pushed out during the upload, the counter rises by 20 and affected is at most 17.
void ESDataLoopThread::AfterUpload(const std::string& esType, int n, bool accepted, const SendDone& done) {
  (accepted ? _sendSuccessCount : _failCount) += n;
  SettleBatch(!accepted, [this, esType, n, accepted, done](int affected) {
    const SendOutcome outcome{accepted ? SendOutcome::Kind::Accepted : SendOutcome::Kind::Failed, esType, n, affected,
                              ""};
    if (done) done(outcome);
    // The listener runs with this lock held, so it must not call SetUploadListener itself.
    std::lock_guard<std::mutex> lock(_listenerLock);
    if (_listener) _listener(outcome);
  });
}

// Needs _batch to be set. It works on a copy, because the action runs on the queue's writer while
// _batch belongs to the worker.
void ESDataLoopThread::SettleBatch(bool requeue, std::function<void(int affected)> then) {
  const Batch batch = *_batch;
  FileRecordQueue* queue = Queue(batch.esType);
  if (!queue) {
    _batch.reset();
    then(0);
    return;
  }
  auto settled = [this, then](int affected) {
    // Cleared before then runs, so a callback that asks for the next send is not turned away
    // because of this batch.
    _batch.reset();
    then(affected);
  };
  try {
    queue->Writer().DoAction([this, batch, requeue, settled](FileRecordQueue& q) {
      // Every write queued before this action has run: the records it
      // pushed out of the head were the oldest, so the batch's first ones.
      const std::uint64_t gone = q.PushedOut() - batch.pushedOutMark;
      // For 20 records and gone = 3, left is 17; for gone = 25, left is 0 and the queue is not
      // touched, as its head now holds newer records. Comparing before subtracting keeps the
      // result from going below zero.
      const int left = gone < static_cast<std::uint64_t>(batch.records)
                           ? batch.records - static_cast<int>(gone)
                           : 0;
      int affected = 0;
      std::string error;
      try {
        if (left > 0 && requeue) {
          affected = q.RequeueHead(left);
        } else if (left > 0) {
          q.RemoveRecord(left);
          affected = left;
        }
      } catch (const std::exception& e) {
        // The text is carried back to the worker instead of the exception, so the batch still ends
        // after a failed removal or requeue, with affected at 0.
        error = e.what();
      }
      Handler().Post([this, batch, affected, error, settled] {
        if (!error.empty()) Log::Error(TAG, "after upload", batch.esType, error);
        Guarded("after upload", [&] { settled(affected); });
      });
    });
  } catch (...) {
    // The action was not handed over, so no post will come back to end the batch.
    _batch.reset();
    throw;
  }
}

// The thread ends whenever the process state is reset, before the state
// its last actions may touch.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ESDataLoopThread", [] {
  ESDataLoopThread::ResetInstance();
}, ProcessState::Stage::Objects);

}  // namespace gemglide

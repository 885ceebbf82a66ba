// ESDataLoopThread: the event-log worker, a loop thread that owns the
// per-kind record queues ("es.dat" for "game", "es_ad.dat" for "ad") and
// the one sender.
//
// Callers only post: every queue operation runs on the worker, and the
// upload's result is posted back to it. A write step stores the record and,
// once enough records wait, starts an upload of the oldest ones; records
// leave the queue only after the collector accepts them, and a failed batch
// moves to the tail. Pauses are delayed posts, so they never hold the thread.
//
// One batch is out at a time: from the send step that reads it until its
// result has been applied to the queue, no other send step starts (the
// sender turns idle before the result reaches the worker, so its own flag
// is not enough). Writes meanwhile may push old records, some of them the
// batch's, out of a full queue; the queue's writer counts them as it drops
// them, and the removal or requeue runs on the writer after those writes,
// so that it touches only the records of the batch that are still there.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "eventlog/ESDataSender.h"
#include "eventlog/EventLogSettings.h"
#include "eventlog/FileRecordQueue.h"
#include "tasks/ZorbLoopThread.h"

namespace gemglide {

// What one send step did, for callers that wait on it (the flush command,
// tests).
struct SendOutcome {
  enum class Kind { NothingToSend, Busy, NotConfigured, Accepted, Failed, Error };
  Kind kind = Kind::NothingToSend;
  std::string esType;
  int records = 0;    // records in the batch
  int affected = 0;   // records removed (accepted) or requeued (failed)
  std::string error;  // what went wrong, for Error (a damaged queue file)
};

class ESDataLoopThread : public ZorbLoopThread {
 public:
  static constexpr const char* TAG = "ESDataLoopThread----------";
  static constexpr const char* ThreadName = "ESDataLoopThread";
  static constexpr std::chrono::milliseconds DefaultPause{100};

  struct Counters {
    long totalWrite = 0, total = 0, sendSuccess = 0, fail = 0;
  };
  using SendDone = std::function<void(const SendOutcome&)>;

  // pause is the wait after opening a queue and after storing a record.
  explicit ESDataLoopThread(EventLogSettings settings, std::chrono::milliseconds pause = DefaultPause);
  ~ESDataLoopThread() override;

  // The process's worker with ESDataConfig's settings, started on first use.
  static ESDataLoopThread& Instance();
  static void ResetInstance();

  // The arguments are handed over to the worker: move them in to post
  // without copying.
  void WriteGameRecord(std::string savePath, std::string h5Action, nlohmann::json content);
  void WriteAdRecord(std::string savePath, std::string content, std::string adChance, bool isBannerReturn);
  void WriteBaseData(const std::string& savePath);
  void WriteRecord(const std::string& path, const nlohmann::json& content, const std::string& esType);
  void SendESData(const std::string& esType);
  // The send step with a report of what it did: when nothing was sent, or
  // once the upload's result has been handled.
  void SendESData(const std::string& esType, SendDone done);
  // Called on the worker after each upload's result has been applied.
  void SetUploadListener(SendDone listener);
  // Called on the worker right after a send step has started an upload,
  // before the worker goes on: a test holds the worker there to order what
  // it runs next against the upload's end. Set it before any write.
  void SetUploadStartedHook(std::function<void()> hook) { _uploadStarted = std::move(hook); }
  // Opens the queue of a kind on the worker, as a write would; opened runs
  // on the worker once the queue is ready for writes (also when it could
  // not be opened: check Queue()).
  void OpenQueue(const std::string& path, const std::string& esType, std::function<void()> opened = nullptr);
  // Runs fn on the worker and waits for it (never call from the worker).
  void RunOnWorker(const std::function<void(ESDataLoopThread&)>& fn);
  // The queue of a kind, or nullptr; only on the worker.
  FileRecordQueue* Queue(const std::string& esType);
  bool IsSending() const;
  // Waits until no upload is in flight; false on time-out.
  bool WaitUntilSenderIdle(std::chrono::milliseconds timeout);
  Counters GetCounters() const;
  // Records of the kind's batch now out that writes have pushed out of the
  // head of its queue, as far as the queue's writer has got; only on the
  // worker.
  int AlreadyDeleted(const std::string& esType);

 private:
  struct KindState {
    std::unique_ptr<FileRecordQueue> queue;
    bool opening = false;                        // in the pause after opening
    std::vector<std::function<void()>> waiting;  // writes held during it
  };
  // The batch read by a send step, until its result has been applied.
  struct Batch {
    std::string esType;
    int records = 0;
    std::uint64_t pushedOutMark = 0;  // the queue's PushedOut() when it was read
  };

  void WriteStep(const std::string& path, const nlohmann::json& content, const std::string& esType);
  void StoreRecord(const std::string& text, const std::string& esType);
  bool EnsureQueue(const std::string& path, const std::string& esType, std::function<void()> then);
  void SendStep(const std::string& esType, SendDone done);
  void AfterUpload(const std::string& esType, int n, bool accepted, const SendDone& done);
  // Removes (or requeues at the tail) the records of the batch still at the
  // head, on the queue's writer after the writes queued before; then, on the
  // worker, ends the batch and calls then with the number of records moved.
  void SettleBatch(bool requeue, std::function<void(int affected)> then);
  void EnsureSender();
  // Runs fn, logging what it throws; false when it threw.
  bool Guarded(const char* step, const std::function<void()>& fn, std::string* error = nullptr);

  EventLogSettings _settings;
  std::chrono::milliseconds _pause;
  std::map<std::string, KindState> _recFileDict;
  std::optional<Batch> _batch;  // only on the worker
  std::unique_ptr<ESDataSender> _eventSender;
  mutable std::mutex _senderLock;  // _eventSender is created on the worker, read anywhere
  bool _notConfiguredLogged = false;
  std::mutex _listenerLock;
  SendDone _listener;
  std::function<void()> _uploadStarted;
  std::atomic<long> _totalWriteCount{0}, _totalCount{0}, _sendSuccessCount{0}, _failCount{0};
};

}  // namespace gemglide

// ESDataLoopThread: the event-log worker, a loop thread that owns the
// per-kind record queues ("es.dat" for "game", "es_ad.dat" for "ad") and
// the one sender.
//
// Callers only post: every queue operation runs on the worker, and the
// upload's result is posted back to it. A write step stores the record and,
// once enough records wait, starts an upload of the oldest ones; records
// leave the queue only after the collector accepts them, and a failed batch
// moves to the tail. While an upload is in flight a write that pushes old
// records out of a full queue counts them in _alreadyDelCountDict, so that
// the later removal or requeue touches only records of the batch that are
// still there. Pauses are delayed posts, so they never hold the thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
  int AlreadyDeleted(const std::string& esType);  // only on the worker

 private:
  struct KindState {
    std::unique_ptr<FileRecordQueue> queue;
    bool opening = false;                        // in the pause after opening
    std::vector<std::function<void()>> waiting;  // writes held during it
    bool settling = false;                       // an upload's result is being applied
  };

  void WriteStep(const std::string& path, const nlohmann::json& content, const std::string& esType);
  void StoreRecord(const std::string& text, const std::string& esType);
  bool EnsureQueue(const std::string& path, const std::string& esType, std::function<void()> then);
  void SendStep(const std::string& esType, SendDone done);
  void AfterUpload(const std::string& esType, int n, bool accepted, const SendDone& done);
  void EnsureSender();
  // Runs fn, logging what it throws; false when it threw.
  bool Guarded(const char* step, const std::function<void()>& fn, std::string* error = nullptr);

  EventLogSettings _settings;
  std::chrono::milliseconds _pause;
  std::map<std::string, KindState> _recFileDict;
  std::map<std::string, int> _alreadyDelCountDict{{"game", 0}, {"ad", 0}};
  std::unique_ptr<ESDataSender> _eventSender;
  mutable std::mutex _senderLock;  // _eventSender is created on the worker, read anywhere
  bool _notConfiguredLogged = false;
  std::mutex _listenerLock;
  SendDone _listener;
  std::atomic<long> _totalWriteCount{0}, _totalCount{0}, _sendSuccessCount{0}, _failCount{0};
};

}  // namespace gemglide

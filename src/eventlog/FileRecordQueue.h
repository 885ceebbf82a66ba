// FileRecordQueue: a durable first-in-first-out queue of text records in one
// file of fixed maximum size, which other tools also read.
//
// The file is the 16-byte header (RecHeader) and a ring of recMax slots of
// recSize bytes. A record is its UTF-8 text and a zero byte over one or more
// consecutive slots; the last byte of a slot is non-zero when the record goes
// on in the next slot. When the ring is full an append drops the oldest
// records whole. Appends go through a writer thread (QueuedJob) so that the
// caller never waits for the disk; reads and removals run on the caller's
// thread. Every change writes its slots first and the header last, and when
// an append drops old records it first writes the header without them, so a
// process killed at any moment leaves a queue that reads back intact.
//
// Locks: the job-list lock guards the jobs only (the writer takes every
// waiting job at once and lets go of the lock before running them, so
// producers never wait for the disk); the queue lock guards the header and
// the file. RecordCount() takes neither.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "eventlog/RecHeader.h"
#include "tasks/ManualResetEvent.h"

namespace gemglide {

class FileRecordQueue;

// The writer of one queue: a job list and the thread that runs it, started
// with the first job. A job is a record text to append, or an action to run
// with the queue on the writer thread.
class QueuedJob {
 public:
  static constexpr const char* ThreadName = "FileRecordQueue";

  explicit QueuedJob(FileRecordQueue& queue) : _queue(queue) {}
  QueuedJob(const QueuedJob&) = delete;
  QueuedJob& operator=(const QueuedJob&) = delete;
  // Runs the jobs still waiting, then ends the thread.
  ~QueuedJob();

  void AddRecord(std::string record);
  void DoAction(std::function<void(FileRecordQueue&)> action);
  // True when no job is waiting or running.
  bool isDone();
  // Returns once every job queued before the call has run.
  void WaitUntilDone();

 private:
  struct Job {
    std::string record;
    std::function<void(FileRecordQueue&)> action;
  };
  void AddAction(Job job);  // with _jobsLock held
  void DoJobs();
  void Run(Job& job);

  FileRecordQueue& _queue;
  std::mutex _jobsLock;
  std::deque<Job> _jobs;
  bool _isDone = true;
  bool _running = false;  // a job taken off the list is running
  bool _stopping = false;
  bool _writerWaiting = false;  // the writer found no job and sleeps (or is about to)
  ManualResetEvent mres;
  std::thread thread;
};

class FileRecordQueue {
 public:
  static constexpr std::size_t HEADER_SIZE = RecHeader::HEADER_SIZE;
  static constexpr int MaxGeometry = INT16_MAX;  // recSize and recMax are 16-bit fields

  // Opens (creating if missing) and reconciles the file. Throws
  // std::runtime_error "Cannot open file: <name>" when it cannot be opened
  // or another queue holds it, std::invalid_argument for sizes outside
  // 1..32767.
  FileRecordQueue(std::string fileName, int recordSize, int maxRecords);
  FileRecordQueue(const FileRecordQueue&) = delete;
  FileRecordQueue& operator=(const FileRecordQueue&) = delete;
  // Lets the writer finish what was queued, then closes the file.
  ~FileRecordQueue();

  void InitFile();
  // Queues the record for the writer and returns at once.
  void WriteRecord(const std::string& record);
  // Up to count oldest records, oldest first; nullopt (not an empty list)
  // when count <= 0 or the queue is empty. pushedOut, when given, receives
  // PushedOut() as it stood when the records were read.
  std::optional<std::vector<std::string>> FetchRecord(int count, bool remove, std::uint64_t* pushedOut = nullptr);
  void RemoveRecord(int count);
  // Moves the count oldest records to the tail, in their order: copies are
  // appended first and the originals removed after, so that a crash in
  // between can repeat a record but never lose one. Answers how many records
  // were moved.
  int RequeueHead(int count);
  int RecordCount() const { return _recCount.load(std::memory_order_relaxed); }
  // How many records appends have pushed out of the head of a full ring so
  // far (since the queue was opened). The difference between two readings
  // is exact however far the writer is behind RecordCount().
  std::uint64_t PushedOut() const { return _pushedOut.load(); }
  int Capacity();
  void ClearAll();
  void RebuildFile() { ClearAll(); }
  void RemoveFile();

  QueuedJob& Writer() { return *thread; }
  RecHeader Header();
  const std::string& FileName() const { return fileName; }

  // Slots a text of that many UTF-8 bytes needs, its zero byte included.
  static int SlotCount(std::size_t utf8Bytes, int recSize);
  // Reads just the header of a queue file without opening it as a queue:
  // nullopt with the reason in *why when the file is missing or too short.
  static std::optional<RecHeader> ReadHeader(const std::string& fileName, std::string* why);

 private:
  friend class QueuedJob;
  void Add(const std::string& record);  // on the writer, takes the queue lock
  void AddLocked(const std::string& record);
  std::vector<std::string> FetchLocked(int count, bool remove);
  void RemoveOldRecords(int k);
  void RemoveOne();
  void SyncHeader();
  void ResetToEmpty();  // counts and indices 0, with the lock held
  void ClearLocked();   // empty, header written, file cut to the header
  void RemoveHeadLocked(int count);
  void RequireOpen(const char* operation) const;
  void ReadSlot(int slot, unsigned char* into);
  unsigned char ReadLastByte(int slot);
  void WriteAt(std::uint64_t offset, const unsigned char* bytes, std::size_t size);
  std::uint64_t SlotOffset(int slot) const;
  int Next(int slot) const { return slot + 1 >= header.recMax ? 0 : slot + 1; }

  RecHeader header;
  RecHeader _synced;  // the header as last written to the file
  std::atomic<int> _recCount{0};
  std::atomic<std::uint64_t> _pushedOut{0};  // changed under the queue lock
  std::string fileName;
  int fileStream = -1;  // the open file descriptor
  std::vector<unsigned char> stringBuf;  // one slot, zero past _scratchUsed
  std::size_t _scratchUsed = 0;
  // Per slot, whether its last byte is non-zero, as this queue last wrote
  // or read it: dropping old records then needs no reads. The file has no
  // other writer (it is locked), so the copy cannot go stale.
  static constexpr signed char kUnknownLastByte = -1;
  std::vector<signed char> _lastBytes;
  std::mutex _queueLock;
  std::unique_ptr<QueuedJob> thread;
};

}  // namespace gemglide

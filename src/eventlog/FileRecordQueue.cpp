/*
 * Keeps text records in a file that is a ring of equal slots behind a small header. WriteRecord
 * only puts a record on the job list of QueuedJob, whose thread later calls Add; fetching,
 * removing and clearing run on the caller's thread, so they do not see records still on that list.
 * _jobsLock guards the list, _queueLock the header and the file. A record fills consecutive slots,
 * and a slot whose last byte is zero ends it. Slots are written before the header that counts
 * them, and _synced remembers the last header written, for going back after a failure.
 */
#include "eventlog/FileRecordQueue.h"

#include <thread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "data/Log.h"

namespace gemglide {

namespace {

constexpr const char* kTag = "FileRecordQueue----------";
constexpr mode_t kFileMode = 0644;

// Call it straight after the failing call, since later calls may overwrite errno.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// ---------------------------------------------------------------- writer

QueuedJob::~QueuedJob() {
  {
    std::lock_guard<std::mutex> lock(_jobsLock);
    _stopping = true;
  }
  // The event stays set, so the wake-up is not lost if the writer is only about to sleep. The
  // writer leaves only when it finds its list empty, so jobs already queued still run before the
  // join returns.
  mres.Set();
  if (thread.joinable()) thread.join();
}

void QueuedJob::AddRecord(std::string record) {
  std::lock_guard<std::mutex> lock(_jobsLock);
  AddAction({std::move(record), nullptr});
}

void QueuedJob::DoAction(std::function<void(FileRecordQueue&)> action) {
  std::lock_guard<std::mutex> lock(_jobsLock);
  AddAction({"", std::move(action)});
}

// The caller holds _jobsLock. The thread starts with the first job, and its first look at the list
// has to wait until that lock is released, so it finds the job there.
void QueuedJob::AddAction(Job job) {
  _isDone = false;
  _jobs.push_back(std::move(job));
  if (!thread.joinable()) {
    thread = std::thread([this] {
#if defined(__linux__)
      pthread_setname_np(pthread_self(), ThreadName);
#endif
      DoJobs();
    });
  }
  // Only a writer that found the list empty sleeps; one at work takes this
  // job with the rest of its next batch without being told.
  if (_writerWaiting) {
    _writerWaiting = false;
    mres.Set();
  }
}

bool QueuedJob::isDone() {
  std::lock_guard<std::mutex> lock(_jobsLock);
  return _jobs.empty() && !_running;
}

// The writer must not call this from a job: the marker would wait behind that very job and never
// run.
void QueuedJob::WaitUntilDone() {
  ManualResetEvent done;
  DoAction([&done](FileRecordQueue&) { done.Set(); });
  done.Wait();
  // The marker job has run, but the writer only counts as idle once it is
  // back at its job list.
  while (!isDone()) std::this_thread::yield();
}

void QueuedJob::DoJobs() {
  std::deque<Job> batch;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(_jobsLock);
      // Cleared only here, after the whole batch has run, and set again under the same lock that
      // empties the list. isDone() therefore cannot see an empty list while jobs taken from it are
      // still running.
      _running = false;
      if (_jobs.empty()) {
        _isDone = true;
        if (_stopping) return;
        _writerWaiting = true;
      } else {
        // Every job waiting now, in one go: producers and the writer meet
        // at the lock once per batch rather than once per record.
        batch.swap(_jobs);
        _running = true;
      }
    }
    // An empty batch means that the list was empty. A Set() that arrives before the Reset() is not
    // lost either, because the loop goes back to look at the list and _stopping.
    if (batch.empty()) {
      mres.Wait();
      mres.Reset();
      continue;
    }
    // The jobs run without the job-list lock, so that producers queue more
    // while the disk writes go on.
    for (Job& job : batch) Run(job);
    batch.clear();
  }
}

// An exception leaving the thread would end the process, so a failing job is logged and dropped
// and the next one runs. A non-empty record marks an append; DoAction leaves the record empty.
void QueuedJob::Run(Job& job) {
  try {
    if (!job.record.empty()) {
      _queue.Add(job.record);
    } else if (job.action) {
      job.action(_queue);
    }
  } catch (const std::exception& e) {
    Log::Warning(kTag, _queue.FileName(), "job dropped", e.what());
  } catch (...) {
    Log::Warning(kTag, _queue.FileName(), "job dropped");
  }
}

// ----------------------------------------------------------------- queue

FileRecordQueue::FileRecordQueue(std::string name, int recordSize, int maxRecords) : fileName(std::move(name)) {
  // Checked before the casts to 16 bits and before the file is opened, so a refused geometry
  // creates no file.
  if (recordSize < 1 || recordSize > MaxGeometry || maxRecords < 1 || maxRecords > MaxGeometry) {
    throw std::invalid_argument("FileRecordQueue: slot size and slot count must be 1.." +
                                std::to_string(MaxGeometry) + ", got " + std::to_string(recordSize) + " and " +
                                std::to_string(maxRecords));
  }
  header.sign = 1;
  header.recSize = static_cast<std::int16_t>(recordSize);
  header.recMax = static_cast<std::int16_t>(maxRecords);
  stringBuf.assign(static_cast<std::size_t>(recordSize), 0);
  _lastBytes.assign(static_cast<std::size_t>(maxRecords), kUnknownLastByte);
  // The lock taken next belongs to this open file, so a second queue on the same file is refused
  // even within one process. LOCK_NB makes that an error at once instead of a wait, and closing
  // the descriptor gives the lock up.
  fileStream = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
  if (fileStream < 0) throw std::runtime_error("Cannot open file: " + fileName);
  // One opener at a time: two writers would interleave their slots.
  if (::flock(fileStream, LOCK_EX | LOCK_NB) != 0) {
    ::close(fileStream);
    fileStream = -1;
    throw std::runtime_error("Cannot open file: " + fileName);
  }
  thread = std::make_unique<QueuedJob>(*this);
  // The destructor does not run when a constructor throws, so the descriptor is closed by hand.
  try {
    InitFile();
  } catch (...) {
    thread.reset();
    ::close(fileStream);
    throw;
  }
}

FileRecordQueue::~FileRecordQueue() {
  thread.reset();  // the writer may still be appending
  if (fileStream >= 0) ::close(fileStream);
}

void FileRecordQueue::InitFile() {
  std::lock_guard<std::mutex> lock(_queueLock);
  RecHeader::Bytes bytes{};
  const ssize_t got = ::pread(fileStream, bytes.data(), bytes.size(), 0);
  if (got < 0) throw std::runtime_error(SystemError("FileRecordQueue::InitFile: cannot read " + fileName));
  // A new or cut-off file has no full header yet and starts as an empty queue.
  if (static_cast<std::size_t>(got) < HEADER_SIZE) {
    SyncHeader();
    return;
  }
  const RecHeader stored = RecHeader::FromBytes(bytes);
  // Slot positions follow from the slot size and the count, so records stored under another
  // geometry cannot be found again and are discarded.
  if (stored.recSize != header.recSize || stored.recMax != header.recMax) {
    ClearLocked();
    return;
  }
  const std::string problem = stored.RangeProblem();
  if (!problem.empty()) {
    // Counts or indices outside the ring cannot be read back; keeping them
    // would make every later operation read or write outside the ring.
    Log::Error(kTag, "FileRecordQueue::InitFile: damaged header, queue emptied", fileName, problem);
    ClearLocked();
    return;
  }
  header = stored;
  _synced = stored;
  _recCount = header.recCount;
}

// Rounds up, with one byte more for the closing zero. With 100-byte slots, 99 bytes give 199 / 100
// = 1 slot and 100 bytes give 200 / 100 = 2; the second slot is then all zeros and ends the
// record.
int FileRecordQueue::SlotCount(std::size_t utf8Bytes, int recSize) {
  return static_cast<int>((utf8Bytes + 1 + static_cast<std::size_t>(recSize) - 1) / static_cast<std::size_t>(recSize));
}

void FileRecordQueue::RequireOpen(const char* operation) const {
  if (fileStream < 0) throw std::runtime_error(std::string("FileRecordQueue::") + operation + ": file not open");
}

// Only the length is checked on the caller's thread. A disk error comes later, on the writer, and
// is logged rather than thrown to the caller.
void FileRecordQueue::WriteRecord(const std::string& record) {
  RequireOpen("WriteRecord");
  if (SlotCount(record.size(), header.recSize) > header.recMax)
    throw std::runtime_error("FileRecordQueue::WriteRecord: record too long");
  thread->AddRecord(record);
}

std::uint64_t FileRecordQueue::SlotOffset(int slot) const {
  return HEADER_SIZE + static_cast<std::uint64_t>(slot) * static_cast<std::uint64_t>(header.recSize);
}

void FileRecordQueue::ReadSlot(int slot, unsigned char* into) {
  const std::size_t size = static_cast<std::size_t>(header.recSize);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fileStream, into + done, size - done, static_cast<off_t>(SlotOffset(slot) + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(SystemError("FileRecordQueue: cannot read " + fileName));
    }
    if (got == 0) break;  // past the end of the file: the slot was never written
    done += static_cast<std::size_t>(got);
  }
  // Zeros make a slot that was never written, or only in part, end its record instead of leading
  // on to the next slot.
  std::fill(into + done, into + size, 0);
}

void FileRecordQueue::WriteAt(std::uint64_t offset, const unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fileStream, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(SystemError("FileRecordQueue: cannot write " + fileName));
    }
    done += static_cast<std::size_t>(put);
  }
}

void FileRecordQueue::SyncHeader() {
  const RecHeader::Bytes bytes = header.GetBytes();
  WriteAt(0, bytes.data(), bytes.size());
  // Updated only once the write has succeeded, so that _synced can serve as the state to go back
  // to.
  _synced = header;
  _recCount = header.recCount;
}

// Changes the header in memory only; the caller has to write it with SyncHeader.
void FileRecordQueue::ResetToEmpty() {
  header.recCount = 0;
  header.recFirst = 0;
  header.recLast = 0;
}

void FileRecordQueue::Add(const std::string& record) {
  std::lock_guard<std::mutex> lock(_queueLock);
  if (fileStream < 0) return;  // removed while the job waited
  AddLocked(record);
}

// The caller holds _queueLock. Room is made first, then the slots are written, and the header
// comes last, so a crash before that leaves the new record uncounted rather than half readable.
void FileRecordQueue::AddLocked(const std::string& record) {
  const int recSize = header.recSize;
  const int s = SlotCount(record.size(), recSize);
  try {
    const int countBefore = header.recCount;
    RemoveOldRecords(s);
    // Dropped records go out of the header before their slots are reused, so
    // that a crash in between cannot leave a header pointing at half a new
    // record.
    if (header.recCount != countBefore) {
      SyncHeader();
      _pushedOut += static_cast<std::uint64_t>(countBefore - header.recCount);
    }

    std::vector<unsigned char> multi;
    unsigned char* bytes = stringBuf.data();
    if (s == 1) {
      // The scratch slot is all zeros past the text it held last.
      std::fill(stringBuf.begin(), stringBuf.begin() + static_cast<std::ptrdiff_t>(_scratchUsed), 0);
      _scratchUsed = record.size();
    } else {
      // A record of 250 bytes in 100-byte slots takes three. The first two end in text, which
      // marks them as continued, and the third is zero from its byte 50 on.
      multi.assign(static_cast<std::size_t>(s) * static_cast<std::size_t>(recSize), 0);
      bytes = multi.data();
    }
    std::memcpy(bytes, record.data(), record.size());
    for (int i = 0; i < s; ++i) {
      const unsigned char* slot = bytes + static_cast<std::size_t>(i) * static_cast<std::size_t>(recSize);
      _lastBytes[static_cast<std::size_t>(header.recLast)] = kUnknownLastByte;  // in case the write fails
      WriteAt(SlotOffset(header.recLast), slot, static_cast<std::size_t>(recSize));
      _lastBytes[static_cast<std::size_t>(header.recLast)] = slot[recSize - 1] == 0 ? 0 : 1;
      header.recLast = static_cast<std::int16_t>(Next(header.recLast));
    }
    ++header.recCount;
    SyncHeader();
  } catch (...) {
    // Slots already written lie outside the counted records and do no harm. _lastBytes needs no
    // going back, as it describes the slots in the file and not the header.
    header = _synced;  // the file still holds the last written header
    throw;
  }
}

// Walks the k slots the new record will take and drops the oldest record whenever the walk reaches
// its first slot. With recLast 4, recFirst 5 and k = 3 the walk covers 4, 5 and 6: a record in 5
// and 6 goes as a whole and recFirst becomes 7, while one in slot 5 alone makes the record
// starting at 6 go too. The count is tested because recFirst equals recLast in a full ring as well
// as in an empty one.
void FileRecordQueue::RemoveOldRecords(int k) {
  int p = header.recLast;
  for (int i = 0; i < k; ++i) {
    if (p == header.recFirst && header.recCount > 0) RemoveOne();
    p = Next(p);
  }
}

// Moves recFirst past one whole record, in memory only; the slots keep their bytes and the caller
// writes the header.
void FileRecordQueue::RemoveOne() {
  if (header.recCount <= 0) return;
  // Only the last byte of each slot matters here. A damaged chain without
  // an end stops after one turn of the ring.
  for (int slots = 0; slots < header.recMax; ++slots) {
    const unsigned char last = ReadLastByte(header.recFirst);
    header.recFirst = static_cast<std::int16_t>(Next(header.recFirst));
    if (last == 0) break;
  }
  --header.recCount;
}

// Answers from _lastBytes where it can, which saves a read per slot. Test the result only against
// zero: the first read returns the byte itself, later calls 0 or 1.
unsigned char FileRecordQueue::ReadLastByte(int slot) {
  signed char& known = _lastBytes[static_cast<std::size_t>(slot)];
  if (known != kUnknownLastByte) return static_cast<unsigned char>(known);
  unsigned char byte = 0;
  const off_t offset = static_cast<off_t>(SlotOffset(slot) + static_cast<std::uint64_t>(header.recSize) - 1);
  for (;;) {
    const ssize_t got = ::pread(fileStream, &byte, 1, offset);
    if (got >= 0) {
      byte = got == 1 ? byte : 0;  // past the end: never written
      known = byte == 0 ? 0 : 1;
      return byte;
    }
    if (errno != EINTR) throw std::runtime_error(SystemError("FileRecordQueue: cannot read " + fileName));
  }
}

std::optional<std::vector<std::string>> FileRecordQueue::FetchRecord(int count, bool remove,
                                                                    std::uint64_t* pushedOut) {
  RequireOpen("FetchRecord");
  // The first look at the count spares an empty queue the lock; it is repeated under the lock
  // because another thread may have emptied the queue in between.
  if (count <= 0 || RecordCount() == 0) return std::nullopt;
  std::lock_guard<std::mutex> lock(_queueLock);
  if (header.recCount == 0) return std::nullopt;
  // Read under the lock that AddLocked holds when it raises the counter, so the number belongs to
  // exactly the records returned. A later rise tells how many records have since been dropped from
  // the head.
  if (pushedOut) *pushedOut = _pushedOut.load();
  return FetchLocked(count, remove);
}

// The caller holds _queueLock. Returns up to count records, oldest first. The header changes only
// after all of them have been read, so a damaged chain throws without removing anything.
std::vector<std::string> FileRecordQueue::FetchLocked(int count, bool remove) {
  const std::size_t recSize = static_cast<std::size_t>(header.recSize);
  std::vector<std::string> result;
  std::vector<unsigned char> buffer(recSize);
  int p = header.recFirst;
  int left = header.recCount;
  while (static_cast<int>(result.size()) < count && left > 0) {
    std::size_t slotStart = 0;
    buffer.assign(recSize, 0);
    ReadSlot(p, buffer.data());
    while (buffer[slotStart + recSize - 1] != 0) {
      p = Next(p);
      // recLast is the next slot to be written, so a chain that reaches it has run past the stored
      // records.
      if (p == header.recLast) throw std::runtime_error("FileRecordQueue::FetchRecord: loop record");
      slotStart += recSize;
      buffer.resize(slotStart + recSize);
      ReadSlot(p, buffer.data() + slotStart);
    }
    // Earlier slots are full to their last byte, so the closing zero is looked for in the last one
    // only. For 250 bytes in 100-byte slots the search starts at 200 and stops at 250.
    const auto end = std::find(buffer.begin() + static_cast<std::ptrdiff_t>(slotStart), buffer.end(), 0);
    result.emplace_back(buffer.begin(), end);
    p = Next(p);
    --left;
  }
  if (remove) {
    header.recFirst = static_cast<std::int16_t>(p);
    header.recCount = static_cast<std::int16_t>(header.recCount - static_cast<int>(result.size()));
    if (header.recCount == 0) ResetToEmpty();
    SyncHeader();
  }
  return result;
}

// Moves the oldest records to the tail by appending copies and then removing the originals. A
// crash in between leaves records twice rather than losing them.
int FileRecordQueue::RequeueHead(int count) {
  RequireOpen("RequeueHead");
  std::lock_guard<std::mutex> lock(_queueLock);
  if (count <= 0 || header.recCount == 0) return 0;
  const std::vector<std::string> head = FetchLocked(count, false);
  const int moving = static_cast<int>(head.size());
  int dropped = 0;  // originals pushed out of a full ring by the copies
  for (const std::string& record : head) {
    const int before = header.recCount;
    AddLocked(record);
    // An append that drops nothing raises the count by one, so the shortfall is the number
    // dropped: 5 before and 5 after means one. If three records move and one original was pushed
    // out that way, two are left to remove.
    dropped += before + 1 - header.recCount;
  }
  RemoveHeadLocked(moving - std::min(dropped, moving));
  return moving;
}

void FileRecordQueue::RemoveRecord(int count) {
  RequireOpen("RemoveRecord");
  std::lock_guard<std::mutex> lock(_queueLock);
  RemoveHeadLocked(count);
}

// Stops at an empty queue, so a count that is too large removes what there is. One header write
// covers all the removals.
void FileRecordQueue::RemoveHeadLocked(int count) {
  for (int i = 0; i < count && header.recCount > 0; ++i) RemoveOne();
  if (header.recCount == 0) ResetToEmpty();
  SyncHeader();
}

// Counts the slots the file has grown to, not the size of the ring: with 100-byte slots, 300 bytes
// after the header give 3. A closed file gives 0.
int FileRecordQueue::Capacity() {
  std::lock_guard<std::mutex> lock(_queueLock);
  struct stat info {};
  if (fileStream < 0 || ::fstat(fileStream, &info) != 0) return 0;
  return static_cast<int>((info.st_size - static_cast<off_t>(HEADER_SIZE)) / header.recSize);
}

// Records still on the writer's list are not affected and are appended afterwards.
void FileRecordQueue::ClearAll() {
  RequireOpen("ClearAll");
  std::lock_guard<std::mutex> lock(_queueLock);
  ClearLocked();
}

// The empty header is written before the file is cut, so a crash in between leaves slots that no
// header counts. The remembered last bytes go first, because the slots they describe disappear.
void FileRecordQueue::ClearLocked() {
  std::fill(_lastBytes.begin(), _lastBytes.end(), kUnknownLastByte);
  ResetToEmpty();
  SyncHeader();
  if (::ftruncate(fileStream, HEADER_SIZE) != 0) throw std::runtime_error(SystemError("cannot truncate " + fileName));
}

// From here on operations that call RequireOpen throw, while Add quietly skips the records still
// waiting.
void FileRecordQueue::RemoveFile() {
  std::lock_guard<std::mutex> lock(_queueLock);
  if (fileStream < 0) return;
  ::close(fileStream);
  fileStream = -1;
  ::unlink(fileName.c_str());
}

RecHeader FileRecordQueue::Header() {
  std::lock_guard<std::mutex> lock(_queueLock);
  return header;
}

// Takes no lock on the file, so it also works while a queue has it open. The values come back as
// stored, without a check of their ranges.
std::optional<RecHeader> FileRecordQueue::ReadHeader(const std::string& name, std::string* why) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = SystemError("cannot open " + name);
    return std::nullopt;
  }
  RecHeader::Bytes bytes{};
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
  ::close(fd);
  if (got < static_cast<ssize_t>(HEADER_SIZE)) {
    if (why) *why = name + " is shorter than the 16-byte header";
    return std::nullopt;
  }
  return RecHeader::FromBytes(bytes);
}

}  // namespace gemglide

// AsyncLineWriter: hands lines to a storage on a thread of its own, so that
// whoever writes them never waits for the disk.
//
// Append only queues the line under a short lock; the writer thread takes
// everything queued at once and writes it in one go. When the queue is full
// (the storage is slower than the game, or stuck) new lines are dropped and
// counted rather than held without bound. A storage that fails is reported
// once, through the log, with the reason; the lines of a failed write are
// dropped, and once writing works again the next failure is reported again.
// Closing (or destroying) writes what is still queued, then ends the thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "data/LineStorage.h"

namespace gemglide {

class AsyncLineWriter {
 public:
  static constexpr const char* Tag = "Analytics-------";
  static constexpr std::size_t DefaultMaxQueued = 4096;

  // `what` names the storage in the log ("analytics file /path").
  AsyncLineWriter(std::unique_ptr<LineStorage> storage, std::string what, std::size_t maxQueued = DefaultMaxQueued);
  ~AsyncLineWriter();
  AsyncLineWriter(const AsyncLineWriter&) = delete;
  AsyncLineWriter& operator=(const AsyncLineWriter&) = delete;

  // Queues one line (without its newline); never blocks on the storage.
  void Append(std::string line);
  // Waits until everything queued so far has been handed to the storage.
  void Flush();
  // Writes what is queued and stops the thread; later lines are dropped.
  void Close();

  std::uint64_t Written() const;
  std::uint64_t Dropped() const;

 private:
  void Run();

  std::unique_ptr<LineStorage> _storage;
  const std::string _what;
  const std::size_t _maxQueued;

  mutable std::mutex _mutex;
  std::condition_variable _wake;  // lines queued, or closing
  std::condition_variable _idle;  // the queue has been written
  std::deque<std::string> _queue;
  bool _writing = false;
  bool _closing = false;
  bool _failing = false;
  bool _stopped = false;  // the thread has ended
  std::uint64_t _written = 0;
  std::uint64_t _dropped = 0;
  std::thread _thread;
};

}  // namespace gemglide

/*
 * Moves lines from any caller to one writer thread through a bounded queue. Append adds under the
 * lock, Run takes the whole queue and writes it unlocked, and Flush waits until the queue is empty
 * and no write is running. Close lets Run finish the queue before joining it.
 */
#include "analytics/AsyncLineWriter.h"

#include "data/Log.h"

namespace gemglide {

AsyncLineWriter::AsyncLineWriter(std::unique_ptr<LineStorage> storage, std::string what, std::size_t maxQueued)
    : _storage(std::move(storage)), _what(std::move(what)), _maxQueued(maxQueued) {
  // Started last, when all the members that Run uses are built.
  _thread = std::thread([this] { Run(); });
}

AsyncLineWriter::~AsyncLineWriter() { Close(); }

void AsyncLineWriter::Append(std::string line) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // With a limit of 4096, the 4097th waiting line is dropped. Lines in the batch being written
    // no longer count.
    if (_closing || _queue.size() >= _maxQueued) {
      ++_dropped;
      return;
    }
    // The writer needs waking only when it sleeps on an empty queue; while
    // it writes, it takes whatever has come in the meantime next.
    wake = _queue.empty() && !_writing;
    _queue.push_back(std::move(line));
  }
  if (wake) _wake.notify_one();
}

void AsyncLineWriter::Flush() {
  std::unique_lock<std::mutex> lock(_mutex);
  // _writing is needed because the queue is already empty while its batch is still being written;
  // _stopped ends the wait once the thread has gone.
  _idle.wait(lock, [this] { return (_queue.empty() && !_writing) || _stopped; });
}

void AsyncLineWriter::Close() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _closing = true;
  }
  _wake.notify_one();
  if (_thread.joinable()) _thread.join();
}

std::uint64_t AsyncLineWriter::Written() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _written;
}

std::uint64_t AsyncLineWriter::Dropped() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _dropped;
}

void AsyncLineWriter::Run() {
  std::unique_lock<std::mutex> lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return !_queue.empty() || _closing; });
    if (_queue.empty()) break;  // closing, and everything is written
    std::deque<std::string> batch;
    batch.swap(_queue);
    // Set before unlocking, so Flush cannot take the swapped-out queue for finished work.
    _writing = true;
    lock.unlock();

    std::string text;
    for (const std::string& line : batch) {
      text += line;
      text += '\n';
    }
    std::string error;
    const bool ok = _storage->Write(text, error);
    bool report = false;

    lock.lock();
    _writing = false;
    if (ok) {
      _written += batch.size();
      _failing = false;
    } else {
      _dropped += batch.size();
      // Only the first failure in a row is reported; a successful write clears _failing and arms
      // the report again.
      report = !_failing;
      _failing = true;
    }
    if (report) {
      // Logging happens unlocked so that Append never waits for it. Lines may arrive meanwhile,
      // hence the queue check below.
      lock.unlock();
      Log::Warning(Tag, "cannot write the " + _what, error, "its events are dropped until it can be written again");
      lock.lock();
    }
    if (_queue.empty()) _idle.notify_all();
  }
  _stopped = true;
  _idle.notify_all();
}

}  // namespace gemglide

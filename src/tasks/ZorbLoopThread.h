// ZorbLoopThread: a dedicated thread that runs posted actions one after
// another, in posting order, sleeping while there is nothing to do.
//
// Exit() asks the thread to end: the action being run finishes, actions
// still queued are dropped, and Exit waits for the thread so that no thread
// outlives its loop (called from the loop's own thread it only asks). The
// destructor exits too. The event-log worker and the general background loop
// are loop threads.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "tasks/ZorbLoop.h"

namespace gemglide {

class ZorbLoopThread {
 public:
  ZorbLoopThread() = default;
  ZorbLoopThread(const ZorbLoopThread&) = delete;
  ZorbLoopThread& operator=(const ZorbLoopThread&) = delete;
  virtual ~ZorbLoopThread() { Exit(); }

  // Makes a new loop and handler and starts the thread, named threadName
  // when given (the system shows the first 15 bytes).
  void Start(const std::string& threadName = "");
  void Exit();

  ZorbHandler& Handler() { return *_handler; }
  std::shared_ptr<ZorbLoop> Loop() const { return _loop; }
  // The runtime's id of the loop's thread, once it runs.
  std::thread::id ThreadId() const { return _threadId.load(); }
  bool OnLoopThread() const { return std::this_thread::get_id() == _threadId.load(); }
  const std::string& Name() const { return _name; }

 protected:
  void Run();

 private:
  std::atomic<bool> _needExit{false};
  std::atomic<std::thread::id> _threadId{};
  std::string _name;
  std::shared_ptr<ZorbLoop> _loop;
  std::unique_ptr<ZorbHandler> _handler;
  std::thread _thread;
};

}  // namespace gemglide

/*
 * Runs a loop on its own named thread: sleep in prepare, drain with Execute, sleep again, until
 * Exit raises a flag and wakes it.
 */
#include "tasks/ZorbLoopThread.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace gemglide {

namespace {
constexpr std::size_t kSystemThreadNameBytes = 15;  // Linux keeps 15 bytes and a zero

void NameThisThread(const std::string& name) {
#if defined(__linux__)
  if (!name.empty()) pthread_setname_np(pthread_self(), name.substr(0, kSystemThreadNameBytes).c_str());
#else
  (void)name;
#endif
}
}  // namespace

void ZorbLoopThread::Start(const std::string& threadName) {
  _name = threadName;
  // The loop must exist before the thread starts, since Run uses it immediately.
  _loop = std::make_shared<ZorbLoop>();
  _handler = std::make_unique<ZorbHandler>(_loop);
  _thread = std::thread([this] {
    NameThisThread(_name);
    Run();
  });
}

void ZorbLoopThread::Run() {
  _threadId = std::this_thread::get_id();
  if (_needExit) return;
  for (;;) {
    _loop->prepare();
    // The flag is checked before each action, so actions still queued at exit are not run.
    while (!_needExit && _loop->Execute()) {
    }
    if (_needExit) return;
  }
}

void ZorbLoopThread::Exit() {
  // Set before the wake-up; otherwise the thread could wake, miss the flag and sleep again while
  // the join waits.
  _needExit = true;
  if (_loop) _loop->Wake();
  // An action may call Exit on the loop's own thread, which cannot join itself.
  if (_thread.joinable() && std::this_thread::get_id() != _thread.get_id()) _thread.join();
}

}  // namespace gemglide

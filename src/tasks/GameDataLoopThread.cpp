#include "tasks/GameDataLoopThread.h"

#include <mutex>

namespace gemglide {

namespace {
std::mutex LockInstance;
// Kept for the life of the process; its thread sleeps while idle.
GameDataLoopThread* _instance = nullptr;
}  // namespace

GameDataLoopThread& GameDataLoopThread::Instance() {
  std::lock_guard<std::mutex> lock(LockInstance);
  if (_instance == nullptr) {
    _instance = new GameDataLoopThread();
    _instance->Start(ThreadName);
  }
  return *_instance;
}

void GameDataLoopThread::ResetInstance() {
  GameDataLoopThread* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(LockInstance);
    old = _instance;
    _instance = nullptr;
  }
  delete old;
}

}  // namespace gemglide

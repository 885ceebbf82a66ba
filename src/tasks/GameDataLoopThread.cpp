#include "tasks/GameDataLoopThread.h"

#include "tasks/ProcessInstance.h"

namespace gemglide {

GameDataLoopThread& GameDataLoopThread::Instance() {
  return ProcessInstance<GameDataLoopThread>::Get([] {
    auto* thread = new GameDataLoopThread();
    thread->Start(ThreadName);
    return thread;
  });
}

void GameDataLoopThread::ResetInstance() { ProcessInstance<GameDataLoopThread>::Reset(); }

}  // namespace gemglide

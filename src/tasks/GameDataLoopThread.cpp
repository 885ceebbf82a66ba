#include "tasks/GameDataLoopThread.h"

#include "tasks/ProcessInstance.h"
#include "data/ProcessState.h"

namespace gemglide {

GameDataLoopThread& GameDataLoopThread::Instance() {
  return ProcessInstance<GameDataLoopThread>::Get([] {
    auto* thread = new GameDataLoopThread();
    thread->Start(ThreadName);
    return thread;
  });
}

void GameDataLoopThread::ResetInstance() { ProcessInstance<GameDataLoopThread>::Reset(); }

// The thread ends whenever the process state is reset, before the state
// its last actions may touch.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GameDataLoopThread", [] {
  GameDataLoopThread::ResetInstance();
}, ProcessState::Stage::Objects);

}  // namespace gemglide

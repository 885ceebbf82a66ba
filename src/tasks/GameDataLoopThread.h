// GameDataLoopThread: the general background loop of the game, one per
// process, created and started on first access. Work that must not run on
// the main thread is posted to it with AddTask.
#pragma once

#include "tasks/ZorbLoopThread.h"

namespace gemglide {

class GameDataLoopThread : public ZorbLoopThread {
 public:
  static constexpr const char* ThreadName = "GameDataLoopThread";

  static GameDataLoopThread& Instance();
  static void AddTask(LoopAction action) { Instance().Handler().Post(std::move(action)); }

  // Ends the thread and forgets the instance, for tests.
  static void ResetInstance();
};

}  // namespace gemglide

// The main of every test binary: GoogleTest's own, with a listener that puts
// the whole process back to its start-up state (every model, manager, sink
// and hook registered with ProcessState) before each case starts and after it
// ends. A case then sees the process as a fresh one would, whatever ran
// before it in the same process, and nothing a case installed (a sink that
// captures its fixture) outlives it.
#include <gtest/gtest.h>

#include "data/ProcessState.h"

namespace {

class ResetEnvironment : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { gemglide::ProcessState::ResetAll(); }
  void OnTestEnd(const ::testing::TestInfo&) override { gemglide::ProcessState::ResetAll(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetEnvironment);
  return RUN_ALL_TESTS();
}

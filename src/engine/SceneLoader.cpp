/*
 * Holds at most one load and moves it forward by one step per Advance call. LoadAsync only stores
 * the work; the caller keeps the returned operation to read its progress and to allow activation,
 * which hands the built root to Scene::Load.
 */
#include "engine/SceneLoader.h"

#include "engine/FrameRequests.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {
std::shared_ptr<SceneLoadOperation>& Current() {
  static std::shared_ptr<SceneLoadOperation> current;
  return current;
}
}  // namespace

// With two of four steps finished this gives 0.9 * 2 / 4 = 0.45. An empty step list counts as
// ready, which also avoids dividing by zero.
float SceneLoadOperation::Progress() const {
  if (_done) return 1.0f;
  if (_next >= _steps.size()) return ReadyProgress;
  return ReadyProgress * static_cast<float>(_next) / static_cast<float>(_steps.size());
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadAsync(std::vector<SceneLoadStep> steps,
                                                           std::function<std::shared_ptr<Node>()> build) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->_steps = std::move(steps);
  op->_build = std::move(build);
  // Takes the place of a load still under way, which then stops advancing.
  Current() = op;
  return op;
}

void SceneLoader::Advance() {
  // This copy keeps the operation alive after Current() is reset or replaced.
  const std::shared_ptr<SceneLoadOperation> op = Current();
  if (!op || op->_done) return;
  FrameRequests::Next();  // the loader shows and the load goes on
  if (op->_next < op->_steps.size()) {
    auto& step = op->_steps[op->_next];
    // An empty step counts as finished.
    if (!step || step()) ++op->_next;
    return;
  }
  if (!op->allowSceneActivation) return;
  // Marked done and cleared before building, so a load started by the build function is not wiped
  // out.
  op->_done = true;
  Current().reset();
  Scene::Load(op->_build ? op->_build() : nullptr);
}

void SceneLoader::ResetState() { Current().reset(); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("SceneLoader", [] {
  SceneLoader::ResetState();
}, ProcessState::Stage::Objects);

}  // namespace gemglide

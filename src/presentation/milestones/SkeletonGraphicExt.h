// SkeletonGraphicExt: a skeletal graphic that builds its skeleton off the
// main thread — the mascot in the top bar and on the game-over board.
//
// InitializeAsync hands the skeleton data and its material to a worker
// thread, which checks them, prepares the animation state (flips, skin) and
// paints the material's atlas; the atlas comes back through the main-thread
// task queue, where the bones are made and the completion runs with true
// (false when the data or the material is unusable). A graphic destroyed
// before that simply never completes. The worker is joined when the
// component goes, so no thread outlives the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Component.h"

namespace gemglide {

class Sprite;
class SkeletonAnimation;
struct SkeletonData;
struct SkeletonMaterial;

class SkeletonGraphicExt : public ComponentOf<SkeletonGraphicExt> {
 public:
  SkeletonGraphicExt() = default;
  // Copies share the data and material but never a worker.
  SkeletonGraphicExt(const SkeletonGraphicExt& other);
  SkeletonGraphicExt& operator=(const SkeletonGraphicExt&) = delete;
  ~SkeletonGraphicExt() override;

  std::shared_ptr<const SkeletonData> skeletonDataAsset;
  std::shared_ptr<const SkeletonMaterial> material;
  bool initialFlipX = false;
  bool initialFlipY = false;
  // The skin to start with: a tint of every bone ("" = the default look).
  std::string initialSkinName;
  // Its skeleton loops for looks only (it rests with decorative motion).
  bool decorative = false;

  // Builds the skeleton when it is not valid yet or when overwrite is set;
  // done runs on the main thread once it is (at once when it already is).
  void InitializeAsync(bool overwrite, std::function<void(bool ok)> done);
  bool IsValid() const { return _valid; }
  // The material's atlas, painted on the calling thread the first time and
  // shared while anything shows it (any thread).
  static std::shared_ptr<Sprite> AtlasFor(const SkeletonMaterial& material);
  SkeletonAnimation* Skeleton() const;

  void OnDestroy() override;
  // With waiting on, InitializeAsync waits for its worker before it
  // returns (the hand-back still comes through the queue in the next
  // frame), so that a headless run or a test with the same inputs completes
  // the build in the same frame every time. The window leaves it off.
  static void SetWaitForWorker(bool wait);

 private:
  void Join();

  bool _valid = false;
  unsigned _generation = 0;
  std::thread _worker;
  // Tells the worker's hand-back whether this graphic is still there.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace gemglide

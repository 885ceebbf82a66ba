// AchievementTips: the banners that slide in during play when the player
// reaches a streak ("COMBO TIMES", "SKILLFUL MOVES", "KEEP SCORING").
//
// The turn raises tips at any moment, often several in one turn, so they
// wait in a queue and show one at a time: each banner slides in from the left
// edge, ticks its check mark with the "ok" sound, holds, then fades out while
// rising, and only when that rise ends does the next one come. One banner
// object is prepared in a pool and reused. The whole feature is off unless
// Constant::AchievementSwitch is on when the component starts; the banner
// template of scene versions "1" and "2" is loaded asynchronously, and a tip
// raised before it arrives is dropped rather than held, as the banners only
// make sense at the moment the streak happens. The play screen is wired to
// its instance when the screen is built.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "presentation/ObjectPool.h"

namespace gemglide {

class Node;

class AchievementTips : public ComponentOf<AchievementTips> {
 public:
  // Asset key of the banner of scene versions "1" and "2".
  static constexpr const char* TipBoardKey = "Prefabs_Scene2/AchievementTip";
  // Names inside the banner that the component fills.
  static constexpr const char* BgChild = "bg";
  static constexpr const char* CheckChild = "ok";
  static constexpr const char* TitleChild = "title";
  static constexpr const char* NumChild = "num";

  // The banner's motion and sound.
  static constexpr float SlideInTime = 0.5f;
  static constexpr float CheckGrowTime = 0.5f;
  static constexpr float HoldTime = 1.5f;
  static constexpr float FadeOutTime = 0.45f;
  static constexpr float RiseTime = 0.5f;
  static constexpr float RiseDistance = 200.0f;
  static constexpr const char* CheckSound = "ok";
  static constexpr float CheckSoundVolume = 0.3f;
  // The banner's top edge sits this many cell heights above the screen's
  // centre: level with the top of the board.
  static constexpr int BannerRowsAboveCentre = 5;

  AchievementTips() = default;
  // A copy keeps only the template: its queue and banner are its own.
  AchievementTips(const AchievementTips& other) : ComponentOf<AchievementTips>(other), tipBoard(other.tipBoard) {}
  AchievementTips& operator=(const AchievementTips&) = delete;
  ~AchievementTips() override;

  // Builds the banner: a node with an opacity group and children "bg" (with
  // the check image "ok"), "title" and "num".
  static std::shared_ptr<Node> MakeTipBoard();
  // Registers the banner with the asset loader under TipBoardKey.
  static void RegisterTemplate();

  // The banner of the other scene versions (set by the layout).
  std::shared_ptr<Node> tipBoard;

  void Awake() override;
  // Prepares the pool (or nothing when achievements are off).
  void Start() override;
  void OnDestroy() override;

  // Queues a banner with the title and the number; ignored when achievements
  // are off or the banner template has not arrived yet.
  void AddAchievementTip(const std::string& title, int num);

  // For tests and traces.
  bool IsShowingTip() const { return _isShowingTip; }
  std::size_t QueuedCount() const { return _tipDataList.size(); }
  bool HasTemplate() const { return _tipBoardPool.HaveObjectBase(); }
  // The banner on screen, or nullptr.
  Node* ShowingBanner() const { return _banner.get(); }

 private:
  // Shows the first queued entry, or marks that nothing is showing.
  void ShowTip();
  void OnArrived();
  void OnRisen();
  // False once the component's node is gone: late tween callbacks stop.
  static bool Alive(const std::weak_ptr<Node>& self);

  ObjectPool _tipBoardPool;
  // [title, number as text], oldest first.
  std::deque<std::pair<std::string, std::string>> _tipDataList;
  bool _isShowingTip = false;
  std::shared_ptr<Node> _banner;
  float _checkWidth = 0.0f;
};

}  // namespace gemglide

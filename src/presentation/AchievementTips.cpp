/*
 * Queues, shows and animates banners made of a title and a number. AddAchievementTip stores the
 * pair and calls ShowTip if nothing is showing. ShowTip takes a banner from the pool and runs one
 * tween sequence; its last callback, OnRisen, drops the entry, returns the banner and calls
 * ShowTip again until the queue is empty. _isShowingTip stays true through that whole chain, which
 * keeps two sequences from running at once.
 */
#include "presentation/AchievementTips.h"

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "engine/Viewport.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/effects/EffectArt.h"

namespace gemglide {

namespace {

// Only one banner shows at a time, so one prepared copy is enough.
constexpr int kPreparedBanners = 1;

// The banner's art: as wide as the board, a panel with the check mark at its
// left, the title in the middle and the number at the right.
constexpr Vec2 kBannerSize{960.0f, 150.0f};
constexpr int kPanelRadius = 50;
constexpr float kPanelRim = 6.0f;
constexpr Vec2 kCheckSize{100.0f, 100.0f};
// The check's left edge, not its centre, because of its pivot: at full width it covers x from -420
// to -320.
constexpr float kCheckX = -420.0f;
constexpr int kCheckPixels = 128;
constexpr Vec2 kTitleSize{560.0f, 100.0f};
constexpr float kTitleX = -10.0f;
constexpr int kTitleFont = 60;
constexpr Vec2 kNumSize{180.0f, 110.0f};
constexpr float kNumX = 360.0f;
constexpr int kNumFont = 84;
const Color kWhite{};
const Color kGold = Color::FromBytes(255, 214, 90);

void SetText(Node& banner, const char* child, const std::string& text) {
  if (Node* node = banner.Find(child)) {
    if (auto* label = node->GetComponent<Label>()) label->SetText(text);
  }
}

Node* CheckImage(Node& banner) {
  return banner.Find(std::string(AchievementTips::BgChild) + "/" + AchievementTips::CheckChild);
}

Label& AddLabel(Node& parent, const char* name, int fontSize, Color color, Vec2 size, float x) {
  Node& node = parent.AddChild(name);
  node.size = size;
  node.position = {x, 0.0f};
  return node.AddComponent<Label>("", fontSize, color);
}

}  // namespace

AchievementTips::~AchievementTips() = default;

std::shared_ptr<Node> AchievementTips::MakeTipBoard() {
  auto root = Node::Create("AchievementTip");
  root->size = kBannerSize;
  root->AddComponent<CanvasGroup>().blocksRaycasts = false;  // play goes on under it
  Node& bg = root->AddChild(BgChild);
  bg.size = kBannerSize;
  bg.AddComponent<Image>(EffectArt::Panel("Eff/AchievementTip", static_cast<int>(kBannerSize.x),
                                          static_cast<int>(kBannerSize.y), kPanelRadius, Color::FromBytes(40, 150, 110),
                                          Color::FromBytes(20, 100, 90), kGold, kPanelRim))
      .raycastTarget = false;
  Node& check = bg.AddChild(CheckChild);
  check.size = kCheckSize;
  // Pinned at its left edge, so that growing its width draws the tick
  // from left to right.
  check.pivot = {0.0f, 0.5f};
  check.position = {kCheckX, 0.0f};
  check.AddComponent<Image>(EffectArt::CheckMark("Eff/AchievementCheck", kCheckPixels, kWhite, Color::FromBytes(20, 90, 60)))
      .raycastTarget = false;
  // Title and number hang on the root, not on the panel, because SetText looks them up by their
  // bare names.
  AddLabel(*root, TitleChild, kTitleFont, kWhite, kTitleSize, kTitleX);
  AddLabel(*root, NumChild, kNumFont, kGold, kNumSize, kNumX);
  return root;
}

void AchievementTips::RegisterTemplate() { Assets::Register<Node>(TipBoardKey, [] { return MakeTipBoard(); }); }

void AchievementTips::Awake() {
  if (!Assets::IsRegistered(TipBoardKey)) RegisterTemplate();
}

void AchievementTips::Start() {
  // Start-up settles the switch and the look before the screen's first
  // frame, which is why the pool is made here and not when attached.
  if (!Constant::AchievementSwitch) return;
  const std::string& version = Constant::SceneVersion;
  if (version == "1" || version == "2") {
    const std::weak_ptr<Node> self = GetNode().weak_from_this();
    Assets::LoadAsync<Node>(TipBoardKey, [this, self](std::shared_ptr<Node> board, const std::string&) {
      // The answer can come after the component is gone, so self is tested before a member is
      // touched. Without a board the pool has no template and tips are dropped.
      if (!Alive(self) || !board) return;
      _tipBoardPool.CreateObject(std::move(board), kPreparedBanners);
    });
  } else if (tipBoard) {
    _tipBoardPool.CreateObject(tipBoard, kPreparedBanners);
  }
  _tipDataList.clear();
}

void AchievementTips::OnDestroy() { _tipDataList.clear(); }

bool AchievementTips::Alive(const std::weak_ptr<Node>& self) {
  const auto node = self.lock();
  // Another owner can still hold a destroyed node, so a successful lock alone is not enough.
  return node && !node->IsDestroyed();
}

void AchievementTips::AddAchievementTip(const std::string& title, int num) {
  if (!Constant::AchievementSwitch || !_tipBoardPool.HaveObjectBase()) return;
  // The entry stays at the front while its banner shows, so QueuedCount includes it until OnRisen
  // removes it.
  _tipDataList.emplace_back(title, std::to_string(num));
  if (!_isShowingTip) ShowTip();
}

void AchievementTips::ShowTip() {
  _isShowingTip = true;
  if (_tipDataList.empty()) {
    _isShowingTip = false;
    return;
  }
  _banner = _tipBoardPool.Get();
  if (!_banner) {  // no template: nothing can show, so nothing waits
    _tipDataList.clear();
    _isShowingTip = false;
    return;
  }
  Node& banner = *_banner;
  SetText(banner, TitleChild, _tipDataList.front().first);
  SetText(banner, NumChild, _tipDataList.front().second);
  GetNode().AddChild(_banner);
  Node* check = CheckImage(banner);
  // Measured before the width is zeroed: the tween needs it as its end value and OnRisen as the
  // width to restore.
  _checkWidth = check ? check->size.x : 0.0f;
  if (check) check->size.x = 0.0f;
  // A reused banner comes back from its last fade with alpha 0.
  if (auto* group = banner.GetComponent<CanvasGroup>()) group->alpha = 1.0f;
  banner.scale = {1.0f, 1.0f};
  // Half the height comes off so that the top edge meets the row line; for the built banner, 150
  // high, that is 75.
  const float y = static_cast<float>(BannerRowsAboveCentre * Constant::BlockHeight) - banner.size.y / 2.0f;
  banner.position = {-Viewport::CanvasWidth, y};

  const std::weak_ptr<Node> self = GetNode().weak_from_this();
  const std::weak_ptr<Node> checkNode = check ? check->weak_from_this() : std::weak_ptr<Node>();
  auto sequence = Tweens::MakeSequence();
  sequence->Append(Tweens::MoveX(banner, 0.0f, SlideInTime)->SetEase(Ease::OutBack));
  sequence->AppendCallback([this, self] {
    if (Alive(self)) OnArrived();
  });
  sequence->Append(Tweens::Value(0.0f, _checkWidth, CheckGrowTime, [checkNode](float width) {
    if (auto node = checkNode.lock()) node->size.x = width;
  }));
  // Insert counts from the start of the sequence. The slide ends at 0.5 s, the check is full at
  // 1.0 s, and the fade and the rise both start at 2.0 s. The fade ends at 2.45 s and the rise at
  // 2.5 s, so the banner is already invisible when OnRisen takes it away.
  const float leaveAt = SlideInTime + HoldTime;
  sequence->Insert(leaveAt, Tweens::Fade(banner, 0.0f, FadeOutTime));
  sequence->Insert(leaveAt, Tweens::MoveY(banner, y + RiseDistance, RiseTime)->OnComplete([this, self] {
    if (Alive(self)) OnRisen();
  }));
}

void AchievementTips::OnArrived() { ManagerAudio::PlaySound(CheckSound, CheckSoundVolume); }

void AchievementTips::OnRisen() {
  if (!_tipDataList.empty()) _tipDataList.pop_front();
  if (_banner) {
    // The next entry measures the check from this copy: hand it back whole.
    if (Node* check = CheckImage(*_banner)) check->size.x = _checkWidth;
    // Goes back before ShowTip runs, so that the next entry reuses this banner instead of making
    // the pool clone another.
    _tipBoardPool.Put(std::move(_banner));
    _banner.reset();
  }
  ShowTip();
}

}  // namespace gemglide

// The split offers' looks: the badge on the offered block, and the dimmer,
// highlights and shake that play while a split reward is applied. The
// badge and the dimmer are made once and kept; the highlights come from the
// pool of white highlights the other effects use.
#include "presentation/effects/SplitOfferEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "data/Constant.h"
#include "data/ProcessState.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Sprite.h"
#include "engine/Tweens.h"
#include "engine/Viewport.h"
#include "presentation/BlockItem.h"
#include "presentation/TouchTarget.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/EffectController.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// ---- The badge ----
constexpr Vec2 kBadgeSize{200.0f, 84.0f};
constexpr int kBadgePixels = 2;  // sprite pixels per unit: crisp when the window is large
constexpr float kBadgeRim = 5.0f;
constexpr int kBadgeFont = 38;
constexpr float kMarkX = -56.0f;
constexpr float kMarkRadius = 24.0f;
constexpr float kTextX = 26.0f;
// The nudge: right and back three times, then a rest; for ever.
constexpr float kNudgeDistance = 10.0f;
constexpr float kNudgePause = 0.05f;
constexpr float kNudgeTime = 0.2f;
constexpr int kNudges = 3;
constexpr float kNudgeRest = 1.5f;
constexpr const char* kNudgeGroup = "b421Eff";
constexpr int kBadgeColours = 6;  // 0 for special blocks, then the five colours
const Color kBadgeTop = Color::FromBytes(255, 255, 255);
const Color kBadgeBottom = Color::FromBytes(226, 230, 244);
const Color kSpecialRim = Color::FromBytes(236, 170, 40);
const Color kBadgeText = Color::FromBytes(28, 30, 56);

// ---- The reward's looks ----
constexpr float kDimFadeIn = 0.1f;
const Color kDim = Color::FromBytes(0, 0, 12, 170);
constexpr const char* kDimmerName = "BlackMaskEff";
constexpr float kHighlightOpacity = 0.5f;
constexpr float kHighlightFadeIn = 0.2f;
constexpr const char* kHighlightName = "HighLightEff";
constexpr float kShakeDegrees = 1.0f;
constexpr float kShakeStep = 1.0f / 60.0f;
constexpr const char* kShakeGroup = "shakeEff";

std::function<void()>& AcceptHandler() {
  static std::function<void()> accept;
  return accept;
}

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The badge's picture for a colour slot: a white pill with a rim in the
// block's colour and a round play mark on its left.
std::shared_ptr<Sprite> BadgeSprite(int slot) {
  static std::array<std::shared_ptr<Sprite>, kBadgeColours> made{};
  std::shared_ptr<Sprite>& cached = made[static_cast<std::size_t>(slot)];
  if (cached) return cached;
  const std::string key = "Eff/B421Badge_" + std::to_string(slot);
  const Color rim = slot == 0 ? kSpecialRim : Darker(ProceduralArt::BlockColor(slot), 0.8f);
  const int w = static_cast<int>(kBadgeSize.x) * kBadgePixels, h = static_cast<int>(kBadgeSize.y) * kBadgePixels;
  const float s = static_cast<float>(kBadgePixels);
  auto sprite = EffectArt::Shade(key, w, h, [=](float x, float y) {
    const auto cover = [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); };
    // The pill: a rounded box as tall as the badge.
    const float halfW = w / 2.0f - 1.0f, halfH = h / 2.0f - 1.0f, r = halfH;
    const float qx = std::fabs(x) - (halfW - r), qy = std::fabs(y) - (halfH - r);
    const float pill = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    const float outer = cover(pill);
    if (outer <= 0.0f) return Color{0, 0, 0, 0};
    const float t = (y + halfH) / (2.0f * halfH);
    Color c{kBadgeBottom.r + (kBadgeTop.r - kBadgeBottom.r) * t, kBadgeBottom.g + (kBadgeTop.g - kBadgeBottom.g) * t,
            kBadgeBottom.b + (kBadgeTop.b - kBadgeBottom.b) * t, 1.0f};
    const float inner = cover(pill + kBadgeRim * s);
    c = {rim.r + (c.r - rim.r) * inner, rim.g + (c.g - rim.g) * inner, rim.b + (c.b - rim.b) * inner, outer};
    // The play mark: a disc in the rim's colour with a white triangle.
    const float mx = x - kMarkX * s, my = y;
    const float disc = std::hypot(mx, my) - kMarkRadius * s;
    const float onDisc = cover(disc);
    if (onDisc > 0.0f) {
      c = {c.r + (rim.r - c.r) * onDisc, c.g + (rim.g - c.g) * onDisc, c.b + (rim.b - c.b) * onDisc, c.a};
      // Triangle pointing right, centred a little right of the disc's centre.
      const float tx = mx - 3.0f * s, size = 11.0f * s;
      const float edge = std::max({-tx - size * 0.6f, (tx * 0.5f + std::fabs(my) * 0.866f) - size * 0.55f});
      const float onMark = cover(edge) * onDisc;
      c = {c.r + (1.0f - c.r) * onMark, c.g + (1.0f - c.g) * onMark, c.b + (1.0f - c.b) * onMark, c.a};
    }
    return c;
  });
  cached = sprite;
  return sprite;
}

// What the split effects keep on the controller's node: the badge and the
// dimmer (made once), and the highlight laid over each highlighted item.
class SplitOfferLooks : public ComponentOf<SplitOfferLooks> {
 public:
  std::shared_ptr<Node> badge;
  std::shared_ptr<Node> dimmer;
  std::map<const Node*, std::shared_ptr<Node>> highlights;
};

}  // namespace

// ---- The badge's button ----

void B421Eff::SetAcceptHandler(std::function<void()> accept) { AcceptHandler() = std::move(accept); }

std::shared_ptr<Node> B421Eff::MakeBadge() {
  std::shared_ptr<Node> badge = Node::Create(kNodeName);
  badge->size = kBadgeSize;
  badge->AddComponent<B421Eff>();
  // The button covers the badge; DialogButton presses its parent, the badge.
  Node& button = badge->AddChild("btnAd");
  button.size = kBadgeSize;
  button.AddComponent<Image>(BadgeSprite(0));
  button.AddComponent<TouchTarget>();
  button.AddComponent<DialogButton>(kAdButton);
  Node& text = button.AddChild("text");
  text.position = {kTextX, 0.0f};
  text.size = {kBadgeSize.x - 2.0f * kTextX, kBadgeSize.y};
  text.AddComponent<Label>("SPLIT", kBadgeFont, kBadgeText);
  return badge;
}

bool B421Eff::Press(const std::string& name) {
  if (name != kAdButton || Player::IsBlockMoving() || !Player::UserCanMove()) return false;
  OnBtnClk(name);
  return true;
}

void B421Eff::OnBtnClk(const std::string& btnType) {
  if (btnType != kAdButton || Player::IsBlockMoving() || !Player::UserCanMove()) return;
  if (const auto accept = AcceptHandler()) accept();
}

// ---- EffectController's split-offer operations ----

namespace {

SplitOfferLooks& Looks(Node& node) {
  if (auto* looks = node.GetComponent<SplitOfferLooks>()) return *looks;
  return node.AddComponent<SplitOfferLooks>();
}

}  // namespace

void EffectController::AddB421Eff(BlockItem* item) {
  Note("AddB421Eff", Describe(item));
  if (!item || _b421Showing) return;
  SplitOfferLooks& looks = Looks(GetNode());
  if (!looks.badge) looks.badge = B421Eff::MakeBadge();
  Node& badge = *looks.badge;
  item->GetNode().AddChild(looks.badge);
  const Vec2 home{item->GetLength() * 0.5f * Constant::BlockWidth, Constant::BlockHeight * 0.5f};
  badge.position = home;
  badge.scale = {1.0f, 1.0f};
  badge.rotation = 0.0f;
  badge.SetActive(true);
  const int slot = item->IsSpecial() ? 0 : std::clamp(item->GetColor(), 0, kBadgeColours - 1);
  if (Node* button = badge.Find("btnAd")) {
    if (auto* image = button->GetComponent<Image>()) image->sprite = BadgeSprite(slot);
  }
  Tweens::Kill(kNudgeGroup);
  auto nudge = Tweens::MakeSequence();
  for (int i = 0; i < kNudges; ++i) {
    nudge->AppendInterval(kNudgePause);
    nudge->Append(Tweens::MoveX(badge, home.x + kNudgeDistance, kNudgeTime));
    nudge->AppendInterval(kNudgePause);
    nudge->Append(Tweens::MoveX(badge, home.x, kNudgeTime));
  }
  nudge->AppendInterval(kNudgeRest);
  nudge->SetLoops(Tween::Endless).SetUnscaled().SetId(kNudgeGroup);
  _b421Showing = true;
}

void EffectController::RemoveB421Eff() {
  Note("RemoveB421Eff");
  if (!_b421Showing) return;
  _b421Showing = false;
  Tweens::Kill(kNudgeGroup);
  SplitOfferLooks& looks = Looks(GetNode());
  if (!looks.badge) return;
  looks.badge->SetActive(false);
  looks.badge->Detach();
}

bool EffectController::IsB421EffShowing() { return _b421Showing; }

void EffectController::AddBlackMaskEff() {
  Note("AddBlackMaskEff");
  SplitOfferLooks& looks = Looks(GetNode());
  if (!looks.dimmer) {
    looks.dimmer = Node::Create(kDimmerName);
    looks.dimmer->AddComponent<Image>(nullptr, kDim).raycastTarget = false;
    looks.dimmer->AddComponent<CanvasGroup>().blocksRaycasts = false;
  }
  Node& dimmer = *looks.dimmer;
  // Screen-sized at the layer's origin, under everything else on the layer
  // (the highlighted blocks come above it).
  if (dimmer.Parent() != &EffGroup()) EffGroup().AddChild(looks.dimmer);
  dimmer.SetAsFirstSibling();
  const Vec2 layerScale = EffGroup().scale;
  dimmer.position = {-EffGroup().position.x / layerScale.x, -EffGroup().position.y / layerScale.y};
  dimmer.size = {Viewport::CanvasWidth / layerScale.x, Viewport::CanvasHeight / layerScale.y};
  dimmer.SetActive(true);
  Tweens::KillTarget(dimmer);
  dimmer.GetComponent<CanvasGroup>()->alpha = 0.0f;
  Tweens::Fade(dimmer, 1.0f, kDimFadeIn);
}

void EffectController::RemoveBlackMaskEff() {
  Note("RemoveBlackMaskEff");
  SplitOfferLooks& looks = Looks(GetNode());
  if (!looks.dimmer) return;
  Tweens::KillTarget(*looks.dimmer);
  looks.dimmer->SetActive(false);
}

void EffectController::AddHighLightEff(BlockItem* item) {
  Note("AddHighLightEff", Describe(item));
  if (!item) return;
  SplitOfferLooks& looks = Looks(GetNode());
  const Node* key = &item->GetNode();
  if (auto old = looks.highlights.find(key); old != looks.highlights.end()) {
    Tweens::KillTarget(*old->second);
    Recycle(_clearSpecialEdgeEffPool, old->second);
    looks.highlights.erase(old);
  }
  std::shared_ptr<Node> highlight = _clearSpecialEdgeEffPool.Get();
  highlight->SetName(kHighlightName);
  AttachToItemImage(*item, *highlight);
  if (auto* image = highlight->GetComponent<Image>()) {
    image->sprite = WhiteSilhouette(item->GetSprite());
    image->color = Color{1.0f, 1.0f, 1.0f, 0.0f};
  }
  Tweens::Fade(*highlight, kHighlightOpacity, kHighlightFadeIn);
  looks.highlights[key] = highlight;
}

void EffectController::RemoveHighLightEff(BlockItem* item) {
  Note("RemoveHighLightEff", Describe(item));
  if (!item) return;
  SplitOfferLooks& looks = Looks(GetNode());
  const auto it = looks.highlights.find(&item->GetNode());
  if (it == looks.highlights.end()) return;
  Tweens::KillTarget(*it->second);
  it->second->SetName("ClearSpecialEdgeEff");
  Recycle(_clearSpecialEdgeEffPool, it->second);
  looks.highlights.erase(it);
}

void EffectController::ShowShakeEff() {
  Note("ShowShakeEff");
  Node& layer = EffGroup();
  Tweens::Kill(kShakeGroup);
  auto shake = Tweens::MakeSequence();
  // An even swing: each step turns at a steady speed.
  const auto step = [&layer](float degrees, float seconds) {
    auto turn = Tweens::Rotate(layer, degrees, seconds);
    turn->SetEase(Ease::Linear);
    return turn;
  };
  shake->Append(step(-kShakeDegrees, kShakeStep));
  shake->Append(step(kShakeDegrees, 2.0f * kShakeStep));
  shake->Append(step(-kShakeDegrees, 2.0f * kShakeStep));
  shake->Append(step(0.0f, kShakeStep));
  // A shake cut short by the next one ends level all the same: the last
  // step turns the layer back to 0 from wherever it stands.
  shake->SetUnscaled().SetId(kShakeGroup);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("B421Eff", [] {
  B421Eff::SetAcceptHandler(nullptr);
});

}  // namespace gemglide

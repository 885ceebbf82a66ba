/*
 * Draws a frame from two sliced sprites, a dark one on the ring's own node and a white one on a
 * child, and keeps both fitted around a target. AddTo builds the ring hidden, Follow picks the
 * target and shows it, and LateUpdate refits it. Once the target is gone, Fit hides the ring, and
 * only another Follow shows it again.
 */
#include "presentation/dialogs/FocusRing.h"

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "presentation/dialogs/KeyboardFocus.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/SlicedImage.h"

namespace gemglide {

namespace {

// Canvas units: the dark edge from kOuter to kWhiteOuter outside the target,
// the white band to kWhiteInner, then the inner dark edge to kGap; the target
// itself stays clear.
constexpr float kOuter = 16.0f;
constexpr float kWhiteOuter = 12.0f;
constexpr float kWhiteInner = 4.0f;
constexpr float kGap = 1.0f;
constexpr int kArtPixels = 64;  // one unit per pixel in the corners
constexpr float kRadius = 26.0f;
const Color kEdge = Color::FromBytes(14, 18, 46, 235);
const Color kWhite{};
const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

std::shared_ptr<Sprite> RingArt(const char* name, float width, Color color) {
  return EffectArt::Panel(name, kArtPixels, kArtPixels, kRadius, kClear, kClear, color, width);
}

// The slice border is half the art, 32 pixels, which is more than the corner radius of 26, so the
// rounded corners lie wholly inside the corner slices. The centred pivot lets Fit place the node
// by the target's centre.
SlicedImage& Ring(Node& node, std::shared_ptr<Sprite> art) {
  node.pivot = {0.5f, 0.5f};
  return node.AddComponent<SlicedImage>(std::move(art), kArtPixels / 2.0f, 0.5f);
}

}  // namespace

FocusRing& FocusRing::AddTo(Node& parent) {
  // The dark line is 16 - 1 = 15 wide and the white one 12 - 4 = 8, so dark shows 4 outside the
  // white and 3 inside it.
  static const std::shared_ptr<Sprite> edge = RingArt("Ui/FocusEdge", kOuter - kGap, kEdge);
  static const std::shared_ptr<Sprite> band = RingArt("Ui/FocusBand", kWhiteOuter - kWhiteInner, kWhite);
  Node& node = parent.AddChild(kNodeName);
  auto& ring = node.AddComponent<FocusRing>();
  // The ring lies over its target; if it took raycasts, it could be the front hit in
  // KeyboardFocus::Reachable and put that target out of reach.
  node.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Ring(node, edge);
  ring._inner = &node.AddChild("band");
  Ring(*ring._inner, band);
  node.SetActive(false);
  return ring;
}

void FocusRing::Follow(Node* target) {
  // A weak reference, so the ring never keeps a closed dialog's button alive.
  _target = target ? target->weak_from_this() : std::weak_ptr<Node>{};
  GetNode().SetActive(target != nullptr);
  if (!target) return;
  GetNode().SetAsLastSibling();  // over whatever opened since
  // Fitted at once, so that the ring does not first appear around its previous target.
  Fit();
}

Node* FocusRing::Target() const { return _target.lock().get(); }

bool FocusRing::Showing() const { return GetNode().ActiveSelf() && Target() != nullptr; }

void FocusRing::LateUpdate(float /*deltaTime*/) { Fit(); }

void FocusRing::Fit() {
  const std::shared_ptr<Node> target = _target.lock();
  if (!target || target->IsDestroyed()) {
    GetNode().SetActive(false);
    return;
  }
  const FocusTarget rect = KeyboardFocus::TargetOf(*target);
  Node& node = GetNode();
  node.SetWorldPosition(rect.Centre());
  // The margin counts on both sides: a target of 100 by 60 gets a ring of 132 by 92 and a band of
  // 124 by 84.
  node.size = rect.Size() + Vec2{2 * kOuter, 2 * kOuter};
  if (_inner) _inner->size = rect.Size() + Vec2{2 * kWhiteOuter, 2 * kWhiteOuter};
}

}  // namespace gemglide

/*
 * Keeps one process-wide list of tweens and steps it once per frame. The factory functions build a
 * tween and add it to the list; Tweens::Advance then hands each active, unpaused one its time step
 * and drops those that have ended or now belong to a sequence. The node tweens read their start
 * value in OnStart, not when they are built, and write the blended value in Apply. Loops that call
 * into tweens run over a copy of the list, so a change made to it meanwhile cannot invalidate
 * them.
 */
#include "engine/Tweens.h"

#include <algorithm>
#include <vector>

#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// A tween that changes one node; it ends when the node goes away.
class NodeTween : public Tween {
 public:
  // The tween does not own its node. If no shared_ptr owns the node, or it has since been freed,
  // lock() gives null and TargetAlive() is false.
  NodeTween(Node& node, float duration) : Tween(duration), _node(node.weak_from_this()) {}
  const Node* Target() const { return _node.lock().get(); }

 protected:
  bool TargetAlive() const override {
    auto n = _node.lock();
    return n && !n->IsDestroyed();
  }
  // Dereferences without a test, so it may be called only while the node exists; TargetAlive() is
  // the check to make first.
  Node& N() const { return *_node.lock(); }

 private:
  std::weak_ptr<Node> _node;
};

// Tweens one Vec2 property of the node between its start and end value.
class Vec2Tween : public NodeTween {
 public:
  using Getter = Vec2& (*)(Node&);
  Vec2Tween(Node& node, Vec2 to, float duration, Getter field, bool useX, bool useY)
      : NodeTween(node, duration), _to(to), _field(field), _useX(useX), _useY(useY) {}

 protected:
  void OnStart() override {
    _from = _field(N());
    // A relative tween is given an offset, made absolute here: from x = 100 with _to.x = 50 the
    // end is 150, and Apply(0.5) writes 125. A second OnStart would add the start value again, so
    // it must run once.
    if (IsRelative()) _to = _from + _to;
  }
  void Apply(float e) override {
    Vec2& v = _field(N());
    const Vec2 now = Lerp(_from, _to, e);
    // An axis not in use is left untouched, so MoveX and MoveY can run on one node together, and
    // the 0 they pass for the other axis is never written.
    if (_useX) v.x = now.x;
    if (_useY) v.y = now.y;
  }

 private:
  Vec2 _from, _to;
  Getter _field;
  bool _useX, _useY;
};

Vec2& PositionOf(Node& n) { return n.position; }
Vec2& ScaleOf(Node& n) { return n.scale; }

class PathTween : public NodeTween {
 public:
  PathTween(Node& node, Vec2 c1, Vec2 c2, Vec2 end, float duration)
      : NodeTween(node, duration), _c1(c1), _c2(c2), _end(end) {}

 protected:
  void OnStart() override { _p0 = N().position; }
  void Apply(float t) override {
    // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125, at 0 only
    // _p0 counts and at 1 only _end.
    const float u = 1.0f - t;
    N().position = _p0 * (u * u * u) + _c1 * (3 * u * u * t) + _c2 * (3 * u * t * t) + _end * (t * t * t);
  }

 private:
  Vec2 _p0, _c1, _c2, _end;
};

class RotateTween : public NodeTween {
 public:
  RotateTween(Node& node, float to, float duration) : NodeTween(node, duration), _to(to) {}

 protected:
  void OnStart() override {
    _from = N().rotation;
    if (IsRelative()) _to += _from;
  }
  void Apply(float e) override { N().rotation = _from + (_to - _from) * e; }

 private:
  float _from = 0.0f, _to;
};

class FadeTween : public NodeTween {
 public:
  FadeTween(Node& node, float to, float duration) : NodeTween(node, duration), _to(to) {}

 protected:
  void OnStart() override {
    _from = Alpha() ? *Alpha() : 1.0f;
    if (IsRelative()) _to += _from;
  }
  void Apply(float e) override {
    if (float* a = Alpha()) *a = _from + (_to - _from) * e;
  }

 private:
  // Looked up anew at each use, so no pointer is kept to a component that may be removed. The
  // group wins over the image and the image over the label; with none of them Apply changes
  // nothing.
  float* Alpha() const {
    Node& n = N();
    if (auto* g = n.GetComponent<CanvasGroup>()) return &g->alpha;
    if (auto* i = n.GetComponent<Image>()) return &i->color.a;
    if (auto* l = n.GetComponent<Label>()) return &l->color.a;
    return nullptr;
  }
  float _from = 1.0f, _to;
};

class ValueTween : public Tween {
 public:
  ValueTween(float from, float to, float duration, std::function<void(float)> setter)
      : Tween(duration), _from(from), _to(to), _setter(std::move(setter)) {}

 protected:
  void Apply(float e) override {
    if (_setter) _setter(_from + (_to - _from) * e);
  }

 private:
  float _from, _to;
  std::function<void(float)> _setter;
};

struct TweenState {
  std::vector<std::shared_ptr<Tween>> playing;
};

TweenState& State() {
  static TweenState state;
  return state;
}

}  // namespace

void Tweens::Add(const std::shared_ptr<Tween>& tween) { State().playing.push_back(tween); }

// Declares a local and returns it, so it must be the last statement of its function. The list
// shares ownership: the caller may drop the result and the tween still plays.
#define GEMGLIDE_MAKE_TWEEN(Type, ...)           \
  auto tween = std::make_shared<Type>(__VA_ARGS__); \
  Add(tween);                                    \
  return tween

std::shared_ptr<Tween> Tweens::Move(Node& node, Vec2 to, float duration) {
  GEMGLIDE_MAKE_TWEEN(Vec2Tween, node, to, duration, PositionOf, true, true);
}
std::shared_ptr<Tween> Tweens::MoveX(Node& node, float x, float duration) {
  GEMGLIDE_MAKE_TWEEN(Vec2Tween, node, Vec2{x, 0.0f}, duration, PositionOf, true, false);
}
std::shared_ptr<Tween> Tweens::MoveY(Node& node, float y, float duration) {
  GEMGLIDE_MAKE_TWEEN(Vec2Tween, node, Vec2{0.0f, y}, duration, PositionOf, false, true);
}
std::shared_ptr<Tween> Tweens::Path(Node& node, Vec2 c1, Vec2 c2, Vec2 end, float duration) {
  GEMGLIDE_MAKE_TWEEN(PathTween, node, c1, c2, end, duration);
}
std::shared_ptr<Tween> Tweens::Scale(Node& node, Vec2 to, float duration) {
  GEMGLIDE_MAKE_TWEEN(Vec2Tween, node, to, duration, ScaleOf, true, true);
}
std::shared_ptr<Tween> Tweens::Rotate(Node& node, float degrees, float duration) {
  GEMGLIDE_MAKE_TWEEN(RotateTween, node, degrees, duration);
}
std::shared_ptr<Tween> Tweens::Fade(Node& node, float alpha, float duration) {
  GEMGLIDE_MAKE_TWEEN(FadeTween, node, alpha, duration);
}
std::shared_ptr<Tween> Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
  GEMGLIDE_MAKE_TWEEN(ValueTween, from, to, duration, std::move(setter));
}
std::shared_ptr<Sequence> Tweens::MakeSequence() { GEMGLIDE_MAKE_TWEEN(Sequence); }

#undef GEMGLIDE_MAKE_TWEEN

void Tweens::Advance(float deltaTime, float unscaledDeltaTime) {
  // Tweens made during this pass (by callbacks) start with the next frame.
  const auto playing = State().playing;
  for (const auto& tween : playing) {
    // The flags are read when the tween's turn comes, so one that ended earlier in this pass is
    // skipped although the copy still holds it.
    if (tween->_inSequence || !tween->IsActive() || tween->IsPaused()) continue;
    tween->Advance(tween->IsUnscaled() ? unscaledDeltaTime : deltaTime);
  }
  auto& list = State().playing;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const auto& t) { return t->_inSequence || !t->IsActive(); }),
             list.end());
  // Tweens still playing (or made by this pass) move the picture next frame.
  if (std::any_of(list.begin(), list.end(), [](const auto& t) { return !t->IsPaused(); })) FrameRequests::Next();
}

int Tweens::Kill(const std::string& id, bool complete) {
  int killed = 0;
  const auto playing = State().playing;
  for (const auto& tween : playing) {
    // An empty id is no wildcard: it matches the tweens whose own id is empty. Tweens inside a
    // sequence are passed over and not counted.
    if (tween->IsActive() && !tween->_inSequence && tween->Id() == id) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

int Tweens::KillTarget(const Node& node, bool complete) {
  int killed = 0;
  const auto playing = State().playing;
  for (const auto& tween : playing) {
    // The cast finds the tweens bound to a node; value tweens and sequences fail it and are never
    // stopped here.
    const auto* nodeTween = dynamic_cast<const NodeTween*>(tween.get());
    if (nodeTween && tween->IsActive() && !tween->_inSequence && nodeTween->Target() == &node) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

int Tweens::PlayingCount() {
  const auto& list = State().playing;
  return static_cast<int>(std::count_if(list.begin(), list.end(),
                                        [](const auto& t) { return !t->_inSequence && t->IsActive(); }));
}

// Drops the list's references without calling Kill, so nothing is completed.
void Tweens::ResetState() { State().playing.clear(); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Tweens", [] {
  Tweens::ResetState();
});

}  // namespace gemglide

// Component: behaviour and looks attached to a scene node.
//
// A node is only a place in the hierarchy with a transform; what it shows and
// does comes from its components. The frame loop calls, for every active node
// and enabled component: Awake when attached, Start once before its first update, Update with the
// game delta, Animate in the advance phase (tweens, skeletons, particles), and
// LateUpdate after all updates; Draw when the scene is drawn. Copies of
// templates copy components with Clone(); derive from ComponentOf<T> to get
// it from T's copy constructor. References a component holds to other nodes
// are copied as they are, so components that need their children look them up
// by name in Start.
//
// The per-frame passes skip every subtree in which no component takes part in
// that pass: Phases() says which passes a component needs, and ComponentOf
// works it out from which of Start, Update, Animate and LateUpdate the type
// overrides, so a new component never has to declare it by hand.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/Math2D.h"

namespace gemglide {

class Node;
class Renderer;

// The per-frame passes, as a bit set.
enum FramePhase : unsigned {
  kPhaseUpdate = 1u,  // Start and Update
  kPhaseAnimate = 2u,
  kPhaseLateUpdate = 4u,
  kAllPhases = kPhaseUpdate | kPhaseAnimate | kPhaseLateUpdate,
};

class Component {
 public:
  virtual ~Component() = default;

  Node& GetNode() const { return *_node; }
  bool enabled = true;

  // Called as soon as the component is attached (also to a copy).
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*deltaTime*/) {}
  virtual void Animate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
  virtual void LateUpdate(float /*deltaTime*/) {}
  // world maps the node's local units to canvas units; alpha is the product of
  // the opacity groups above.
  virtual void Draw(Renderer& /*renderer*/, const Affine& /*world*/, float /*alpha*/) {}
  // True for components that receive touches (images with a raycast target).
  virtual bool IsRaycastTarget() const { return false; }
  // Multiplies the opacity of this node and everything under it.
  virtual float GroupAlpha() const { return 1.0f; }
  // False hides this node's subtree from hit testing.
  virtual bool BlocksRaycasts() const { return true; }
  virtual void OnDestroy() {}
  // The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The passes that must visit this component; every pass unless told otherwise.
  virtual unsigned Phases() const { return kAllPhases; }

 private:
  friend class Node;
  Node* _node = nullptr;
  bool _started = false;
};

// The passes a component type takes part in: a member still declared by
// Component itself is the empty default, anything else is an override.
template <typename T>
constexpr unsigned PhasesOf() {
  unsigned phases = 0;
  if (!std::is_same_v<decltype(&T::Start), void (Component::*)()> ||
      !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>) {
    phases |= kPhaseUpdate;
  }
  if (!std::is_same_v<decltype(&T::Animate), void (Component::*)(float, float)>) phases |= kPhaseAnimate;
  if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)(float)>) phases |= kPhaseLateUpdate;
  return phases;
}

template <typename Derived, typename Base = Component>
class ComponentOf : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  unsigned Phases() const override { return PhasesOf<Derived>(); }
};

}  // namespace gemglide

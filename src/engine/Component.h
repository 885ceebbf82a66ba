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
#pragma once

#include <memory>

#include "engine/Math2D.h"

namespace gemglide {

class Node;
class Renderer;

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

 private:
  friend class Node;
  Node* _node = nullptr;
  bool _started = false;
};

template <typename Derived, typename Base = Component>
class ComponentOf : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace gemglide

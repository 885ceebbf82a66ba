// Node: one object of the retained 2D scene — a name, a place among its
// parent's children, a local transform, a size, an active flag and components.
//
// Nodes are shared (std::shared_ptr): the parent owns its children, and
// tweens, delayed calls and pools keep weak or shared references that stay
// safe when a node is destroyed. Transforms follow the layout's conventions:
// position in the parent's units (y up), uniform or per-axis scale, rotation
// in degrees about z (counter-clockwise), a size with a pivot inside it
// (0.5, 0.5 = centre). Children are drawn after their parent, in sibling
// order, so the last sibling is on top.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace gemglide {

class Node : public std::enable_shared_from_this<Node> {
 public:
  static std::shared_ptr<Node> Create(std::string name = "");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // Transform and size, in the parent's units.
  Vec2 position;
  Vec2 scale{1.0f, 1.0f};
  float rotation = 0.0f;
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
  // The node and everything under it seldom change and lie beneath what
  // moves (the sky, the board's frame and cells): the window keeps their
  // picture apart, so that drawing again what lies over them starts from a
  // copy of it instead of from every layer.
  bool scenery = false;

  Affine LocalMatrix() const;
  // From this node's units to canvas units.
  Affine WorldMatrix() const;
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 canvas);
  Vec2 CanvasToLocal(Vec2 canvas) const;
  // The node's rectangle in its own units: lower-left and upper-right corner.
  Vec2 RectMin() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
  Vec2 RectMax() const { return {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y}; }

  // Hierarchy.
  Node* Parent() const { return _parent; }
  // Makes child the last child of this node, taking it from its old parent.
  // Adding a node to itself or to one of its own descendants does nothing.
  Node& AddChild(std::shared_ptr<Node> child);
  Node& AddChild(std::string name) { return AddChild(Create(std::move(name))); }
  // Takes the node out of its parent; the returned pointer keeps it alive.
  std::shared_ptr<Node> Detach();
  const std::vector<std::shared_ptr<Node>>& Children() const { return _children; }
  std::size_t ChildCount() const { return _children.size(); }
  Node* Child(std::size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
  int SiblingIndex() const;
  // Moves the node among its siblings; indices are clamped to the valid range.
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // A direct child by name, or a path of names separated by '/'.
  Node* Find(const std::string& path) const;
  // The first node with this name in the subtree (depth first, this included).
  Node* FindDeep(const std::string& name);

  // Activity: a node updates, draws and is hit only when it and every
  // ancestor are active.
  bool ActiveSelf() const { return _active; }
  void SetActive(bool active) { _active = active; }
  bool ActiveInHierarchy() const;

  // Components.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren() {
    T* found = nullptr;
    Visit([&found](Node& n) {
      if (!found) found = n.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // A deep copy: the subtree with copies of every component, not attached to
  // any parent, not destroyed, not yet started.
  std::shared_ptr<Node> Clone() const;

  // Runs OnDestroy on every component of the subtree and takes the node out
  // of its parent. Weak references to it expire once nothing else holds it.
  void Destroy();
  bool IsDestroyed() const { return _destroyed; }

  // Visits the subtree depth first in drawing order; the visitor returns false
  // to stop.
  bool Visit(const std::function<bool(Node&)>& visitor);

  // Per-phase traversal used by the scene (active nodes, enabled components).
  void RunUpdate(float deltaTime);
  void RunAnimate(float deltaTime, float unscaledDeltaTime);
  void RunLateUpdate(float deltaTime);
  // The passes some component of the subtree takes part in (FramePhase bits).
  unsigned SubtreePhases();
  // Calls visit for each child the node has now that is still its child when
  // its turn comes, in order. Visits may change the hierarchy; the list is
  // copied only when they do (the frame's passes run over every node).
  template <class Fn>
  void ForEachChild(Fn&& visit);
  void DrawTree(Renderer& renderer, const Affine& parentWorld, float parentAlpha);
  // Appends every hit raycast target under canvas point, in drawing order
  // (the last one is on top).
  void CollectHits(Vec2 canvas, const Affine& parentWorld, std::vector<Node*>& hits);
  bool ContainsCanvasPoint(Vec2 canvas) const;

 private:
  explicit Node(std::string name) : _name(std::move(name)) {}
  void Attach(std::unique_ptr<Component> component);
  void StartComponents();
  void MarkDestroyed();
  // Keeps the list as it was for the passes running over it.
  void BeforeChildrenChange();
  bool RectContains(const Affine& world, Vec2 canvas) const;
  // The subtree's phases must be worked out again, here and above.
  void InvalidatePhases();

  std::string _name;
  Node* _parent = nullptr;
  std::vector<std::shared_ptr<Node>> _children;
  int _childPasses = 0;  // ForEachChild calls running over this node
  // The children as they were when a running pass first saw them change.
  std::unique_ptr<std::vector<std::shared_ptr<Node>>> _childrenBeforeChange;
  std::vector<std::unique_ptr<Component>> _components;
  bool _active = true;
  bool _destroyed = false;
  // Phases of this node's own components, and of the whole subtree (worked
  // out again on the next pass after a component or child comes or goes; a
  // dirty node's ancestors are all dirty too).
  unsigned _ownPhases = 0;
  unsigned _subtreePhases = 0;
  bool _phasesDirty = false;
};

template <class Fn>
void Node::ForEachChild(Fn&& visit) {
  if (_children.empty() && _childPasses == 0) return;  // most nodes are leaves
  if (_childPasses > 0) {
    // A pass inside a pass over the same node: walk a copy of the list as it is now.
    const auto children = _children;
    for (const auto& child : children) {
      if (child->_parent == this) visit(*child);
    }
    return;
  }
  // A visit may drop the last other owner of this node (a scene replaced
  // under its own pass). A child of a node under a pass needs no extra hold:
  // taking it out of that parent leaves it in the parent's copy of the list.
  std::shared_ptr<Node> keep;
  if (!_parent || _parent->_childPasses == 0) keep = shared_from_this();
  ++_childPasses;
  for (std::size_t i = 0;; ++i) {
    const auto& list = _childrenBeforeChange ? *_childrenBeforeChange : _children;
    if (i >= list.size()) break;
    Node& child = *list[i];
    if (child._parent == this) visit(child);
  }
  --_childPasses;
  _childrenBeforeChange.reset();
}

// Copies a template under parent (or unattached when parent is null).
std::shared_ptr<Node> Instantiate(const Node& prefab, Node* parent = nullptr);

}  // namespace gemglide

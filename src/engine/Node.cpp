/*
 * Implements the scene tree: ownership and order of children, transforms, component life cycle,
 * and the passes for updating, drawing and hit testing. Parents own children through shared
 * pointers, while the way back up is a raw pointer that is reset on detaching or when the parent
 * dies. Every change to a child list first goes through BeforeChildrenChange, which keeps a
 * running pass on the old list. Adding or removing children or components also marks the cached
 * phase masks dirty, so that later passes can skip whole subtrees with nothing to do.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"

namespace gemglide {

std::shared_ptr<Node> Node::Create(std::string name) {
  // The constructor is private, which rules out make_shared. Being owned by a shared_ptr from the
  // start is what lets Detach and Destroy call shared_from_this.
  return std::shared_ptr<Node>(new Node(std::move(name)));
}

Node::~Node() {
  // Children held elsewhere can outlive this node and must not keep a dangling parent pointer.
  for (auto& child : _children) child->_parent = nullptr;
}

Affine Node::LocalMatrix() const {
  // Applied right to left: with scale 2, rotation 90 and position (10, 0), the point (1, 0)
  // becomes (2, 0), then (0, 2), then (10, 2).
  return Affine::Translate(position) * Affine::RotateDegrees(rotation) * Affine::Scale(scale);
}

Affine Node::WorldMatrix() const {
  const Affine local = LocalMatrix();
  return _parent ? _parent->WorldMatrix() * local : local;
}

Vec2 Node::WorldPosition() const { return _parent ? _parent->WorldMatrix().Apply(position) : position; }

void Node::SetWorldPosition(Vec2 canvas) { position = _parent ? _parent->CanvasToLocal(canvas) : canvas; }

Vec2 Node::CanvasToLocal(Vec2 canvas) const { return WorldMatrix().Inverse().Apply(canvas); }

Node& Node::AddChild(std::shared_ptr<Node> child) {
  if (!child) return *this;
  // Walks up from this node; meeting child on the way means the link would close a cycle of
  // owners.
  for (const Node* n = this; n; n = n->_parent) {
    if (n == child.get()) return *child;
  }
  child->Detach();
  child->_parent = this;
  BeforeChildrenChange();
  _children.push_back(child);
  InvalidatePhases();
  return *child;
}

std::shared_ptr<Node> Node::Detach() {
  std::shared_ptr<Node> self = shared_from_this();
  if (_parent) {
    _parent->BeforeChildrenChange();
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    _parent->InvalidatePhases();
    _parent = nullptr;
  }
  return self;
}

int Node::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& siblings = _parent->_children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  const int from = SiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  std::shared_ptr<Node> self = siblings[from];
  _parent->BeforeChildrenChange();
  siblings.erase(siblings.begin() + from);
  // The index is the final place, counted after the removal: moving A to 2 in A B C D gives B C D,
  // then B C A D. Phase masks stay valid because order does not affect them.
  siblings.insert(siblings.begin() + to, self);
}

void Node::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}

Node* Node::Find(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (const auto& child : _children) {
    if (child->_name != head) continue;
    if (slash == std::string::npos) return child.get();
    // When the rest of the path is not under this child, the search goes on to the next sibling of
    // the same name.
    if (Node* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Node* Node::FindDeep(const std::string& name) {
  Node* found = nullptr;
  Visit([&](Node& n) {
    if (n._name == name) found = &n;
    return found == nullptr;
  });
  return found;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->_parent) {
    if (!n->_active) return false;
  }
  return true;
}

void Node::Attach(std::unique_ptr<Component> component) {
  component->_node = this;
  component->_started = false;
  Component* added = component.get();
  _ownPhases |= added->Phases();
  _components.push_back(std::move(component));
  InvalidatePhases();
  // Runs last, so the component can already reach its node and be found there by GetComponent.
  added->Awake();
}

std::shared_ptr<Node> Node::Clone() const {
  std::shared_ptr<Node> copy = Create(_name);
  copy->position = position;
  copy->scale = scale;
  copy->rotation = rotation;
  copy->size = size;
  copy->pivot = pivot;
  copy->scenery = scenery;
  copy->_active = _active;
  // Components come before children, so Awake runs on a copy that has its transform and size but
  // no children or parent yet.
  for (const auto& component : _components) copy->Attach(component->Clone());
  for (const auto& child : _children) copy->AddChild(child->Clone());
  return copy;
}

void Node::MarkDestroyed() {
  if (_destroyed) return;
  // Set before the callbacks, so an OnDestroy that destroys this node again does not run them
  // twice.
  _destroyed = true;
  for (auto& component : _components) component->OnDestroy();
  for (auto& child : _children) child->MarkDestroyed();
}

void Node::Destroy() {
  // Keeps the node alive to the end of the call, even if a callback or Detach drops its last other
  // owner.
  std::shared_ptr<Node> keep = shared_from_this();
  MarkDestroyed();
  Detach();
}

void Node::InvalidatePhases() {
  // Stops at the first dirty node, whose ancestors are dirty already; repeated changes in one
  // place cost one walk to the root.
  for (Node* n = this; n && !n->_phasesDirty; n = n->_parent) n->_phasesDirty = true;
}

unsigned Node::SubtreePhases() {
  if (_phasesDirty) {
    unsigned phases = _ownPhases;
    // The children are worked out, and so made clean, before this node is: a dirty node never sits
    // below a clean one.
    for (const auto& child : _children) phases |= child->SubtreePhases();
    _subtreePhases = phases;
    _phasesDirty = false;
  }
  return _subtreePhases;
}

void Node::BeforeChildrenChange() {
  // Only the first change during a pass takes a copy. If visiting A in A B C removes B and adds D,
  // the pass still walks A B C, skips B because its parent has changed, and leaves D for the next
  // pass.
  if (_childPasses > 0 && !_childrenBeforeChange) {
    _childrenBeforeChange = std::make_unique<std::vector<std::shared_ptr<Node>>>(_children);
  }
}

bool Node::Visit(const std::function<bool(Node&)>& visitor) {
  if (!visitor(*this)) return false;
  const auto children = _children;  // the visitor may change the hierarchy
  for (const auto& child : children) {
    if (!child->Visit(visitor)) return false;
  }
  return true;
}

void Node::StartComponents() {
  // The size is read again each round because Start may add components, which are then started in
  // the same loop.
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (c->enabled && !c->_started) {
      c->_started = true;
      c->Start();
    }
  }
}

namespace {

// Runs step on every active, enabled component of the subtree. Children are
// copied first so that a component may add, move or destroy nodes.
template <typename Step>
void ForEachActive(Node& node, unsigned phase, bool (*alive)(const Node&), Step step) {
  if (!alive(node) || !(node.SubtreePhases() & phase)) return;
  for (std::size_t i = 0; i < node.Components().size(); ++i) {
    Component* c = node.Components()[i].get();
    if (c->enabled) step(*c);
    // A step may switch off or destroy its own node; the remaining components and the children are
    // then left out.
    if (!alive(node)) return;
  }
  node.ForEachChild([&](Node& child) { ForEachActive(child, phase, alive, step); });
}

bool IsLive(const Node& n) { return n.ActiveSelf() && !n.IsDestroyed(); }

}  // namespace

void Node::RunUpdate(float deltaTime) {
  // Start is run from this pass too, so a component that is disabled at first starts in the first
  // update pass that finds it enabled.
  if (!IsLive(*this) || !(SubtreePhases() & kPhaseUpdate)) return;
  StartComponents();
  for (std::size_t i = 0; i < _components.size() && IsLive(*this); ++i) {
    if (_components[i]->enabled) _components[i]->Update(deltaTime);
  }
  ForEachChild([&](Node& child) { child.RunUpdate(deltaTime); });
}

void Node::RunAnimate(float deltaTime, float unscaledDeltaTime) {
  ForEachActive(*this, kPhaseAnimate, IsLive, [&](Component& c) { c.Animate(deltaTime, unscaledDeltaTime); });
}

void Node::RunLateUpdate(float deltaTime) {
  ForEachActive(*this, kPhaseLateUpdate, IsLive, [&](Component& c) { c.LateUpdate(deltaTime); });
}

void Node::DrawTree(Renderer& renderer, const Affine& parentWorld, float parentAlpha) {
  if (!IsLive(*this)) return;
  // Handed down the tree, so each node costs one multiplication instead of a WorldMatrix walk to
  // the root.
  const Affine world = parentWorld * LocalMatrix();
  float alpha = parentAlpha;
  for (const auto& c : _components) {
    if (c->enabled) alpha *= c->GroupAlpha();
  }
  if (alpha <= 0.0f) return;
  // Opened only after the early returns, so that each BeginScenery is matched by the EndScenery
  // below.
  if (scenery) renderer.BeginScenery();
  for (const auto& c : _components) {
    if (c->enabled) c->Draw(renderer, world, alpha);
  }
  for (const auto& child : _children) child->DrawTree(renderer, world, alpha);
  if (scenery) renderer.EndScenery();
}

bool Node::RectContains(const Affine& world, Vec2 canvas) const {
  // A node scaled to nothing covers no point.
  if (std::fabs(world.a * world.d - world.b * world.c) < 1e-12f) return false;
  // Tested in the node's own units, where even a rotated rectangle has upright sides. For a 40 by
  // 40 centred node at (100, 0) with scale 2, canvas point (130, 0) becomes (15, 0), inside -20 to
  // 20.
  const Vec2 local = world.Inverse().Apply(canvas);
  const Vec2 lo = RectMin(), hi = RectMax();
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

bool Node::ContainsCanvasPoint(Vec2 canvas) const { return RectContains(WorldMatrix(), canvas); }

void Node::CollectHits(Vec2 canvas, const Affine& parentWorld, std::vector<Node*>& hits) {
  if (!IsLive(*this)) return;
  const Affine world = parentWorld * LocalMatrix();
  bool target = false;
  for (const auto& c : _components) {
    if (!c->enabled) continue;
    // One enabled component that lets hits through takes out the node and its whole subtree,
    // whatever the other components say.
    if (!c->BlocksRaycasts()) return;
    target = target || c->IsRaycastTarget();
  }
  if (target && RectContains(world, canvas)) hits.push_back(this);
  for (const auto& child : _children) child->CollectHits(canvas, world, hits);
}

std::shared_ptr<Node> Instantiate(const Node& prefab, Node* parent) {
  std::shared_ptr<Node> copy = prefab.Clone();
  if (parent) parent->AddChild(copy);
  return copy;
}

}  // namespace gemglide

/*
 * Runs each frame phase over two object trees, first the loaded scene and then the one that
 * survives loads. Both roots and the last viewport sit in one static state, which Load, Draw and
 * ResetState change. Draw stores the renderer's viewport, and HitTest later uses it to turn a
 * screen point into a canvas point, so touches match what was last drawn unless SetViewport has
 * replaced it.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct SceneState {
  std::shared_ptr<Node> root = Node::Create("Scene");
  std::shared_ptr<Node> persistent = Node::Create("DontDestroyOnLoad");
  Viewport viewport;
};

// Built on first use, so callers do not depend on the order in which static objects are
// initialised.
SceneState& State() {
  static SceneState state;
  return state;
}

template <typename Fn>
void ForBoth(Fn fn) {
  // Copies: a phase may load a new scene.
  const auto root = State().root;
  const auto persistent = State().persistent;
  // A root loaded during this call first runs in the next phase; the persistent tree still gets
  // its turn in this one.
  fn(*root);
  fn(*persistent);
}

}  // namespace

Node& Scene::Root() { return *State().root; }
Node& Scene::Persistent() { return *State().persistent; }

void Scene::Load(std::shared_ptr<Node> root) {
  if (!root) root = Node::Create("Scene");
  std::shared_ptr<Node> old = State().root;
  // The new root is in place before the old one is destroyed, so code run by Destroy already sees
  // the new scene.
  State().root = root;
  // Loading the current root again must not destroy it.
  if (old && old != root) old->Destroy();
}

// The node must already be owned by a shared_ptr, or shared_from_this throws.
void Scene::DontDestroyOnLoad(Node& node) {
  if (node.Parent() != &Persistent()) Persistent().AddChild(node.shared_from_this());
}

namespace {

// Depth first, a node before its children: a match nested under the first child wins over a later
// sibling. An inactive node hides its whole subtree, and the starting node itself is not tested.
Node* FindActive(Node& node, const std::string& name) {
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf()) continue;  // inactive objects are not found
    if (child->Name() == name) return child.get();
    if (Node* found = FindActive(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

Node* Scene::Find(const std::string& name) {
  if (Node* found = FindActive(Root(), name)) return found;
  return FindActive(Persistent(), name);
}

void Scene::Update(float dt) { ForBoth([&](Node& n) { n.RunUpdate(dt); }); }
void Scene::Animate(float dt, float udt) { ForBoth([&](Node& n) { n.RunAnimate(dt, udt); }); }
void Scene::LateUpdate(float dt) { ForBoth([&](Node& n) { n.RunLateUpdate(dt); }); }

void Scene::NotifyApplicationPause(bool paused) {
  ForBoth([&](Node& top) {
    top.Visit([&](Node& n) {
      if (!n.ActiveInHierarchy() || n.IsDestroyed()) return true;
      // Indexed, with the size read again each pass, so no iterator is held across the callback.
      for (std::size_t i = 0; i < n.Components().size(); ++i) {
        if (n.Components()[i]->enabled) n.Components()[i]->OnApplicationPause(paused);
      }
      return true;
    });
  });
}

void Scene::Draw(Renderer& renderer) {
  State().viewport = renderer.GetViewport();
  ForBoth([&](Node& n) { n.DrawTree(renderer, Affine{}, 1.0f); });
}

const Viewport& Scene::CurrentViewport() { return State().viewport; }
void Scene::SetViewport(const Viewport& viewport) { State().viewport = viewport; }

std::vector<Node*> Scene::HitTestCanvas(Vec2 canvasPoint) {
  std::vector<Node*> hits;
  ForBoth([&](Node& n) { n.CollectHits(canvasPoint, Affine{}, hits); });
  // Reversing also puts persistent hits ahead of those in the scene.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

std::vector<Node*> Scene::HitTest(Vec2 screenPoint) {
  return HitTestCanvas(State().viewport.ScreenToCanvas(screenPoint));
}

void Scene::ResetState() {
  State().root->Destroy();
  State().persistent->Destroy();
  State() = SceneState{};
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Scene", [] {
  Scene::ResetState();
}, ProcessState::Stage::Objects);

}  // namespace gemglide

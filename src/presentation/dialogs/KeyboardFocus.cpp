/*
 * Turns nodes into canvas rectangles, keeps those a tap could reach, and chooses among them by
 * geometry. ReachableButtons walks both scene trees, filters with Reachable and sorts into reading
 * order; Next, Toward, Nearest and IndexOf then work on such a list by index. No state is kept
 * between calls, and the lists hold raw node pointers, so a list must not outlive the nodes in it.
 */
#include "presentation/dialogs/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "presentation/TouchTarget.h"
#include "presentation/dialogs/DialogButton.h"

namespace gemglide {

namespace {

// Two targets whose centres are less than half the smaller one's height apart
// (vertically) share a row; likewise for columns.
float HalfSmaller(float a, float b) { return std::min(a, b) / 2.0f; }

// An inactive or destroyed node cuts off its whole subtree. Parents come before their children, an
// order the stable sorts keep between targets with equal centres.
void CollectButtons(Node& node, std::vector<Node*>& out) {
  if (!node.ActiveSelf() || node.IsDestroyed()) return;
  if (node.GetComponent<DialogButton>()) out.push_back(&node);
  for (const auto& child : node.Children()) CollectButtons(*child, out);
}

}  // namespace

FocusTarget KeyboardFocus::TargetOf(Node& node) {
  const Affine world = node.WorldMatrix();
  const Vec2 lo = node.RectMin(), hi = node.RectMax();
  // The bounds start inside out, so the first corner replaces both of them.
  FocusTarget target{&node, {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                     {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  // All four corners are needed because a rotated node's extremes may lie on any of them.
  for (const Vec2 corner : {lo, Vec2{hi.x, lo.y}, hi, Vec2{lo.x, hi.y}}) {
    const Vec2 p = world.Apply(corner);
    target.min = {std::min(target.min.x, p.x), std::min(target.min.y, p.y)};
    target.max = {std::max(target.max.x, p.x), std::max(target.max.y, p.y)};
  }
  return target;
}

bool KeyboardFocus::Reachable(Node& node) {
  if (node.IsDestroyed() || !node.ActiveInHierarchy()) return false;
  TouchTarget* own = TouchTarget::Find(&node);
  if (!own) return false;
  const std::vector<Node*> hits = Scene::HitTestCanvas(TargetOf(node).Centre());
  // Touch targets are compared, not nodes, so the front hit may be a different node as long as it
  // leads to the same target.
  return !hits.empty() && TouchTarget::Find(hits.front()) == own;
}

std::vector<FocusTarget> KeyboardFocus::ReachableButtons() {
  std::vector<Node*> buttons;
  CollectButtons(Scene::Root(), buttons);
  CollectButtons(Scene::Persistent(), buttons);
  std::vector<FocusTarget> targets;
  for (Node* button : buttons) {
    if (Reachable(*button)) targets.push_back(TargetOf(*button));
  }
  SortReadingOrder(targets);
  return targets;
}

void KeyboardFocus::SortReadingOrder(std::vector<FocusTarget>& targets) {
  // Canvas y grows upwards, so the larger y comes first. The row grouping below relies on this
  // order, since it only looks at neighbours further down.
  std::stable_sort(targets.begin(), targets.end(),
                   [](const FocusTarget& a, const FocusTarget& b) { return a.Centre().y > b.Centre().y; });
  // Rows from the top, each left to right.
  for (std::size_t first = 0; first < targets.size();) {
    std::size_t end = first + 1;
    // Each target is measured against the row's first one, not the one before it, so a staircase
    // cannot merge into a single row. With heights of 40 and centres at 300, 285 and 270, the
    // second joins the first (15 < 20) and the third starts a new row (30).
    while (end < targets.size() &&
           targets[first].Centre().y - targets[end].Centre().y <
               HalfSmaller(targets[first].Size().y, targets[end].Size().y)) {
      ++end;
    }
    std::stable_sort(targets.begin() + static_cast<long>(first), targets.begin() + static_cast<long>(end),
                     [](const FocusTarget& a, const FocusTarget& b) { return a.Centre().x < b.Centre().x; });
    first = end;
  }
}

int KeyboardFocus::Next(const std::vector<FocusTarget>& targets, int from, bool forward) {
  const int count = static_cast<int>(targets.size());
  if (count == 0) return 0;
  // With no valid starting point, going forward enters at the first target and going back at the
  // last.
  if (from < 0 || from >= count) return forward ? 0 : count - 1;
  // Stepping back adds count - 1 because % in C++ can give a negative result: from 0 of 4, (0 + 3)
  // % 4 = 3.
  return (from + (forward ? 1 : count - 1)) % count;
}

int KeyboardFocus::Toward(const std::vector<FocusTarget>& targets, int from, FocusDirection direction) {
  if (from < 0 || from >= static_cast<int>(targets.size())) return -1;
  const FocusTarget& origin = targets[static_cast<std::size_t>(from)];
  const bool horizontal = direction == FocusDirection::Left || direction == FocusDirection::Right;
  // The sign makes distances in the wanted direction positive, whichever of the four it is.
  const float sign = direction == FocusDirection::Right || direction == FocusDirection::Up ? 1.0f : -1.0f;
  struct Candidate {
    int index;
    float along, across, band;  // band: how near in `along` counts as level
    bool inLine;
  };
  std::vector<Candidate> candidates;
  for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
    if (i == from) continue;
    const FocusTarget& t = targets[static_cast<std::size_t>(i)];
    const Vec2 d = t.Centre() - origin.Centre();
    const float along = sign * (horizontal ? d.x : d.y);
    const float across = std::fabs(horizontal ? d.y : d.x);
    const float band = horizontal ? HalfSmaller(origin.Size().x, t.Size().x) : HalfSmaller(origin.Size().y, t.Size().y);
    const float line = horizontal ? HalfSmaller(origin.Size().y, t.Size().y) : HalfSmaller(origin.Size().x, t.Size().x);
    // A target must be further along than the band, so level ones are not candidates: going Up
    // between heights 40 and 60, the centre must be more than 20 higher.
    if (along > band) candidates.push_back({i, along, across, band, across < line});
  }
  // Left and Right stay in the row when they can.
  if (horizontal && std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.inLine; })) {
    std::erase_if(candidates, [](const Candidate& c) { return !c.inLine; });
  }
  if (candidates.empty()) return -1;
  // The nearest row (or column) in the direction first, then the nearest in it.
  const auto nearest = std::min_element(candidates.begin(), candidates.end(),
                                        [](const Candidate& a, const Candidate& b) { return a.along < b.along; });
  // If the nearest candidate is 100 away with a band of 20, those up to 120 count as the same row.
  // Among them the least sideways offset wins, then the shorter distance.
  const float limit = nearest->along + nearest->band;
  const Candidate* best = nullptr;
  for (const Candidate& c : candidates) {
    if (c.along > limit) continue;
    if (!best || c.across < best->across || (c.across == best->across && c.along < best->along)) best = &c;
  }
  // Never null here: bands are not negative, so the nearest candidate itself is within the limit.
  return best->index;
}

int KeyboardFocus::Nearest(const std::vector<FocusTarget>& targets, Vec2 point) {
  int best = -1;
  float bestDistance = 0.0f;
  for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
    const float distance = (targets[static_cast<std::size_t>(i)].Centre() - point).Length();
    // The strict comparison leaves a tie with the earlier target.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int KeyboardFocus::IndexOf(const std::vector<FocusTarget>& targets, const Node* node) {
  for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
    // Only addresses are compared; node is never dereferenced.
    if (targets[static_cast<std::size_t>(i)].node == node) return i;
  }
  return -1;
}

}  // namespace gemglide

// KeyboardFocus: what the keyboard can reach on screen and where Tab and the
// arrows take its focus.
//
// The keyboard reaches exactly what a finger could press now: a target counts
// when a tap at its centre would land on it, so whatever a dialog covers (the
// board under the game-over board, the settings button under the settings)
// is out of reach without any dialog having to say so. Tab goes through the
// targets in reading order (rows from the top, left to right), the arrows to
// the nearest target in their direction (Left and Right within the row when
// there is one). Targets are compared by their rectangles on the canvas.
#pragma once

#include <vector>

#include "engine/Math2D.h"

namespace gemglide {

class Node;

struct FocusTarget {
  Node* node = nullptr;
  Vec2 min, max;  // the node's rectangle on the canvas (axis-aligned bounds)

  Vec2 Centre() const { return (min + max) * 0.5f; }
  Vec2 Size() const { return max - min; }
};

enum class FocusDirection { Left, Right, Up, Down };

class KeyboardFocus {
 public:
  static FocusTarget TargetOf(Node& node);
  // A tap at the centre of the node's rectangle would reach the node's touch
  // target (nothing above it takes the touch).
  static bool Reachable(Node& node);
  // Every dialog button of the scene that a tap could press now.
  static std::vector<FocusTarget> ReachableButtons();

  static void SortReadingOrder(std::vector<FocusTarget>& targets);
  // The index after (or before) `from` in the list, wrapping; 0 for none.
  static int Next(const std::vector<FocusTarget>& targets, int from, bool forward);
  // The nearest target from targets[from] in the direction; -1 for none.
  static int Toward(const std::vector<FocusTarget>& targets, int from, FocusDirection direction);
  // The target whose centre is nearest to point; -1 for an empty list.
  static int Nearest(const std::vector<FocusTarget>& targets, Vec2 point);
  // The index of the target of node; -1 when it is not in the list.
  static int IndexOf(const std::vector<FocusTarget>& targets, const Node* node);
};

}  // namespace gemglide

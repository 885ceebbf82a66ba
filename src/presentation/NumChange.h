// NumChange: counts a number label up (or down) to a new value, the roll-up
// of scores on the panel and the game-over boards.
#pragma once

#include <functional>

namespace gemglide {

class Label;

// Counts the label's number to endNum over `time` seconds of real time,
// linearly; each step shows the whole part (grouped when isToStandard) and
// runs changeCallback, the end runs endCallback. Nothing happens when the
// label already shows endNum (nor, with the "1" progress style, when counting
// down to 0). A count started on a label that is still counting replaces
// the running one (whose end callback then never runs).
void NumChange(Label& label, int endNum, float time, std::function<void()> changeCallback = nullptr,
               bool isToStandard = false, std::function<void()> endCallback = nullptr);

// The number a label shows, with group separators removed; 0 when it is not
// a number.
int LabelNumber(const Label& label);

}  // namespace gemglide

// Ease: the easing curves the game's animations name.
#pragma once

namespace gemglide {

enum class Ease { Linear, OutSine, OutBack, OutCubic, OutCirc, InSine, InOutSine, OutQuad };

// Maps progress t in [0, 1] to eased progress (out-back overshoots above 1).
float Evaluate(Ease ease, float t);

}  // namespace gemglide

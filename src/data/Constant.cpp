#include "data/Constant.h"

namespace gemglide {

void Constant::UpdateBlockSize(int sizeWidth, int sizeHeight) {
  if (sizeHeight == 0) sizeHeight = sizeWidth;
  const int previousWidth = BlockWidth;
  const int previousHeight = BlockHeight;
  BlockWidth = sizeWidth;
  BlockHeight = sizeHeight;
  // A zero previous size cannot give a ratio; keep the old one rather than
  // spreading infinities through every effect scale.
  if (previousWidth != 0) WRatio = static_cast<float>(sizeWidth) / static_cast<float>(previousWidth);
  if (previousHeight != 0) HRatio = static_cast<float>(sizeHeight) / static_cast<float>(previousHeight);
  BlockGroupEdgeLeft = sizeWidth * -Lie / 2;
  BlockGroupEdgeBottom = sizeHeight * -Hang / 2;
}

void Constant::ResetToDefaults() {
#define GEMGLIDE_RESET_CONSTANT(type, name, init) name = init;
  GEMGLIDE_CONSTANT_FIELDS(GEMGLIDE_RESET_CONSTANT)
#undef GEMGLIDE_RESET_CONSTANT
}

}  // namespace gemglide

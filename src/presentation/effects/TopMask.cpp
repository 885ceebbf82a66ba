#include "presentation/effects/TopMask.h"

#include "engine/Node.h"

namespace gemglide {

void TopMask::ShowLight() {
  _isHiding = false;
  SetLightActive(true);
}

void TopMask::HideLight() {
  _isHiding = true;
  SetLightActive(false);
}

void TopMask::SetLightActive(bool active) {
  if (Node* light = GetNode().Find("lightEff")) light->SetActive(active);
}

}  // namespace gemglide

#include "presentation/menu/MenuGroup.h"

#include "data/Constant.h"

namespace gemglide {

void MenuGroup::AutoCloseMenuGroup() {
  if (_isOpen && Constant::SceneVersion != "3") HideMenuGroup();
}

}  // namespace gemglide

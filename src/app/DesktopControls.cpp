/*
 * Turns answered keys into clicks on the settings UI and keeps the mouse position inside the
 * window during a drag. Key handling is static and finds the dialogs and the menu afresh on each
 * press, through a weak reference to the play screen's node. Mouse handling belongs to an object,
 * which remembers the held buttons between events.
 */
#include "app/DesktopControls.h"

#include <algorithm>

#include "data/ProcessState.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/RateDialog.h"
#include "gameplay/dialogs/SettingsDialog.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/menu/MenuGroup.h"

namespace gemglide {

namespace {

// One bit per button in the 32-bit _held; a larger shift would be undefined.
constexpr int kButtonBits = 32;

std::weak_ptr<Node>& ScreenNode() {
  static std::weak_ptr<Node> node;
  return node;
}

template <typename Dialog>
Dialog* OpenDialog(const char* name) {
  Node* node = ManagerDialog::IsExistDialog(name);
  return node ? node->GetComponent<Dialog>() : nullptr;
}

MenuGroup* Menu() {
  const std::shared_ptr<Node> screenNode = ScreenNode().lock();
  // The node may be gone or marked destroyed while the reference remains, so both are checked
  // before the screen is used.
  GamePlayDialog* screen =
      screenNode && !screenNode->IsDestroyed() ? screenNode->GetComponent<GamePlayDialog>() : nullptr;
  Node* node = screen ? screen->menuGroup : nullptr;
  return node ? node->GetComponent<MenuGroup>() : nullptr;
}

}  // namespace

void DesktopControls::SetScreen(GamePlayDialog* screen) {
  ScreenNode() = screen ? screen->GetNode().weak_from_this() : std::weak_ptr<Node>{};
}

void DesktopControls::AnswerKey(const KeyEvent& /*key*/) {
  // Every key the game answers means "settings, or back out of them".
  if (auto* rate = OpenDialog<RateDialog>(RateDialog::kName)) {
    rate->OnBtnClk("noThx");
    return;
  }
  if (auto* settings = OpenDialog<SettingsDialog>(SettingsDialog::kName)) {
    settings->OnBtnClk("close");
    return;
  }
  MenuGroup* menu = Menu();
  if (!menu) return;
  menu->OnBtnClk(menu->IsOpen() ? "setting_close" : "setting_open");
}

Vec2 DesktopControls::FollowMouse(const MouseEvent& event, int screenWidth, int screenHeight) {
  if (!event.motion && event.button >= 0 && event.button < kButtonBits) {
    const std::uint32_t bit = 1u << static_cast<unsigned>(event.button);
    // Each button has its own bit: with 0 and 2 down _held is 5, and releasing 0 leaves 4, so the
    // drag goes on.
    _held = event.pressed ? (_held | bit) : (_held & ~bit);
  }
  // A release outside still counts where the drag last stood: on the edge.
  const bool dragging = _held != 0 || (!event.motion && !event.pressed);
  if (!dragging || screenWidth <= 0 || screenHeight <= 0) return event.position;
  // The last pixel is size minus one: in a window 800 wide, x = 950 becomes 799 and x = -20
  // becomes 0.
  return {std::clamp(event.position.x, 0.0f, static_cast<float>(screenWidth - 1)),
          std::clamp(event.position.y, 0.0f, static_cast<float>(screenHeight - 1))};
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("DesktopControls", [] {
  DesktopControls::SetScreen(nullptr);
});

}  // namespace gemglide

// PreviewSetting: the player's switch for the drag preview (where a dragged
// block will land and which rows it would clear). Stored under
// "DRAG_PREVIEW" as "on" or "off"; a profile without it shows the preview.
// The menu and the settings dialog flip it; it takes effect with the next
// drag. The guided first game never shows the preview, whatever the switch.
#pragma once

namespace gemglide {

class PreviewSetting {
 public:
  static bool IsOn();
  // Stores the switch and saves the store, like the sound switches.
  static void Set(bool on);
};

}  // namespace gemglide

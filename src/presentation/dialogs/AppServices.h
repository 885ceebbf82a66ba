// AppServices: what the menu and the dialogs ask of the app around them —
// the privacy page, the store page, the platform's switch flag, copying a
// text to the clipboard, and quitting (desktop builds only). The program
// connects them to its platform bridge and its frame loop; unset, the pages
// do nothing, the flag reads as the bridge answers ("|off"), nothing can be
// copied and there is no way to quit from inside the game.
#pragma once

#include <functional>
#include <string>

namespace gemglide {

class AppServices {
 public:
  struct Hooks {
    std::function<void()> showPrivacy;
    std::function<bool()> gotoMarket;  // false: there is no store page
    std::function<std::string()> switchFlag;
    // Set only where the game can quit from its own screen (desktops).
    std::function<void()> quit;
    // False when the text could not be copied.
    std::function<bool(const std::string&)> copyText;
  };
  static constexpr const char* DefaultSwitchFlag = "|off";

  static void Set(Hooks hooks);
  static void ShowPrivacy();
  // Opens the game's store page; false when there is none.
  static bool GotoMarket();
  static std::string SwitchFlag();
  static bool CanQuit();
  static void Quit();
  // Puts the text on the clipboard; false when it could not.
  static bool CopyText(const std::string& text);
};

}  // namespace gemglide

// Fonts: finds the game's TrueType font and keeps the opened sizes.
//
// Text uses DejaVu Sans from the system. The file can be chosen with
// SetFontPath (the program's --font option) or GEMGLIDE_FONT; otherwise the
// usual system locations are tried. A machine without the font shows no text
// but runs on, with one log line naming what was looked for.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace gemglide {

class Fonts {
 public:
  static void SetFontPath(std::string path);
  // The font file in use, or "" when none was found.
  static std::string FontPath();
  // The font at a pixel size, opened on first use; nullptr without a font.
  static TTF_Font* Get(int pixelSize);
  // Closes every font (before SDL shuts down, and between tests).
  static void ResetState();
};

}  // namespace gemglide

/*
 * Resolves one font path and hands out fonts from a cache keyed by pixel size, all held in a
 * single function-local state. The path is looked up lazily and the font library starts on the
 * first size that isn't cached. The cache owns the fonts, so a pointer from Get is valid only
 * until the next ResetState or SetFontPath.
 */
#include "engine/Fonts.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "data/Log.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

const std::string kTag = "Fonts-------";

constexpr const char* kCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

struct FontState {
  std::string chosenPath;
  bool searched = false;
  bool reportedMissing = false;
  bool ttfStarted = false;
  std::map<int, TTF_Font*> open;
};

FontState& State() {
  static FontState state;
  return state;
}

}  // namespace

void Fonts::SetFontPath(std::string path) {
  // Must come first: the reset replaces the whole state and would wipe a path stored before it.
  ResetState();
  State().chosenPath = std::move(path);
  State().searched = true;
}

std::string Fonts::FontPath() {
  FontState& s = State();
  if (!s.searched) {
    s.searched = true;
    // A non-empty variable wins without a check that the file exists; a bad path shows up only
    // when Get fails to open it.
    if (const char* env = std::getenv("GEMGLIDE_FONT"); env && *env) {
      s.chosenPath = env;
    } else {
      for (const char* candidate : kCandidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
          s.chosenPath = candidate;
          break;
        }
      }
    }
  }
  return s.chosenPath;
}

TTF_Font* Fonts::Get(int pixelSize) {
  FontState& s = State();
  if (auto it = s.open.find(pixelSize); it != s.open.end()) return it->second;
  const std::string path = FontPath();
  if (!s.ttfStarted) {
    if (TTF_Init() != 0) {
      if (!s.reportedMissing) Log::Error(kTag, "cannot start the font library", TTF_GetError());
      s.reportedMissing = true;
      return nullptr;
    }
    s.ttfStarted = true;
  }
  TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    // A failed size is not cached, so each later call tries again; the flag keeps the log to one
    // line until the next reset.
    if (!s.reportedMissing) {
      Log::Error(kTag, "no font for text; set GEMGLIDE_FONT to a TrueType file (looked for DejaVu Sans)",
                 path.empty() ? "not found" : path, TTF_GetError());
    }
    s.reportedMissing = true;
    return nullptr;
  }
  s.open[pixelSize] = font;
  return font;
}

void Fonts::ResetState() {
  FontState& s = State();
  // Fonts must be closed while the library is still running, so this precedes TTF_Quit.
  for (auto& [size, font] : s.open) TTF_CloseFont(font);
  s.open.clear();
  if (s.ttfStarted) TTF_Quit();
  s = FontState{};
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Fonts", [] {
  Fonts::ResetState();
});

}  // namespace gemglide

/*
 * Logs the screen's safe-area offset and subtracts it from the top bar's y, if one is set.
 */
#include "shell/Adaptation.h"

#include <sstream>

#include "data/Log.h"
#include "engine/Node.h"
#include "engine/Screen.h"

namespace gemglide {

void Adaptation::Start() {
  const float offset = Screen::Info().safeY;
  std::ostringstream text;
  text << "adaptation: " << offset;
  Log::Info(Tag, text.str());
  if (topUI) topUI->position.y -= offset;
}

}  // namespace gemglide

/*
 * Picks the background and moon sprites by level, each wrapping round its own list; an empty list
 * leaves its image unchanged.
 */
#include "presentation/milestones/BgGroupEff.h"

#include <string>

#include "engine/Image.h"
#include "presentation/effects/EffectController.h"

namespace gemglide {

namespace {

template <typename List>
typename List::value_type Cycle(const List& list, int level) {
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  // The second modulo handles negative levels: with 3 sprites, level -1 gives index 2.
  return list[static_cast<std::size_t>(((level % count) + count) % count)];
}

}  // namespace

void BgGroupEff::UpdateEffByLevel(int level) {
  EffectController::Note("UpdateEffByLevel", std::to_string(level));
  if (bg && !bgSprites.empty()) bg->sprite = Cycle(bgSprites, level);
  if (moon && !moonSprites.empty()) moon->sprite = Cycle(moonSprites, level);
}

}  // namespace gemglide

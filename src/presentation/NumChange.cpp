#include "presentation/NumChange.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"

namespace gemglide {

namespace {

std::string CountId(const Label& label) {
  return "numChange:" + std::to_string(reinterpret_cast<std::uintptr_t>(&label));
}

}  // namespace

int LabelNumber(const Label& label) {
  std::string digits;
  for (char c : label.Text()) {
    if (c != ',') digits += c;
  }
  try {
    return std::stoi(digits);
  } catch (const std::exception&) {
    return 0;
  }
}

void NumChange(Label& label, int endNum, float time, std::function<void()> changeCallback, bool isToStandard,
               std::function<void()> endCallback) {
  const int start = LabelNumber(label);
  if (Constant::LevelProgressVersion == "1" && endNum < start) {
    if (endNum == 0) return;
  } else if (endNum == start) {
    return;
  }
  // One count per label: a new count takes over from the number shown, so
  // two counts never take turns showing their own numbers.
  const std::string id = CountId(label);
  Tweens::Kill(id);
  // The tween may outlive the label's node; it then stops touching it.
  std::weak_ptr<Node> node = label.GetNode().shared_from_this();
  Label* target = &label;
  Tweens::Value(static_cast<float>(start), static_cast<float>(endNum), time,
                [node, target, isToStandard, changeCallback](float v) {
                  if (node.expired()) return;
                  const int whole = static_cast<int>(std::trunc(v));
                  target->SetText(isToStandard ? Tools::NumToStandard(whole) : std::to_string(whole));
                  if (changeCallback) changeCallback();
                })
      ->SetUnscaled()
      .SetId(id)
      .SetEase(Ease::Linear)
      .OnComplete([endCallback] {
        if (endCallback) endCallback();
      });
}

}  // namespace gemglide

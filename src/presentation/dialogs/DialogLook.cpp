/*
 * Builds text and button nodes in code and works out which text colour stands out on a background.
 * AddButton joins the parts: it tints a shared white sprite, adds the text through AddText in the
 * colour that ReadableTextColor picks, and attaches the components that make the node pressable.
 * Sprites are kept for the life of the process, while nodes belong to the parent they are added
 * to.
 */
#include "presentation/dialogs/DialogLook.h"

#include <cmath>
#include <map>

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "presentation/TouchTarget.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/effects/EffectArt.h"

namespace gemglide {

namespace {

constexpr const char* kTextNode = "text";
const Color kDarkText = Color::FromBytes(16, 18, 32);
const Color kWhite{1, 1, 1, 1};

// The relative luminance of an sRGB colour.
float Luminance(Color c) {
  const auto channel = [](float v) {
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

}  // namespace

float DialogLook::ContrastRatio(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  const float light = std::max(la, lb), dark = std::min(la, lb);
  // The 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
  return (light + 0.05f) / (dark + 0.05f);
}

Color DialogLook::ReadableTextColor(Color background) {
  // A tie goes to white. On GoAhead, white reaches about 4.7 and the dark text about 4.0, so white
  // is chosen.
  return ContrastRatio(kWhite, background) >= ContrastRatio(kDarkText, background) ? kWhite : kDarkText;
}

std::shared_ptr<Sprite> DialogLook::RoundedSprite(int width, int height, float radius) {
  static std::map<std::string, std::shared_ptr<Sprite>> made;
  const std::string name = "Ui/Rounded" + std::to_string(width) + "x" + std::to_string(height) + "r" +
                           std::to_string(static_cast<int>(radius));
  // The reference points into the map, so a sprite made on a miss is stored by the assignment
  // below.
  auto& sprite = made[name];
  if (!sprite) sprite = EffectArt::Panel(name, width, height, radius, kWhite, kWhite, kWhite, 0.0f);
  return sprite;
}

Label& DialogLook::AddText(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text,
                           int fontSize, Color color) {
  Node& node = parent.AddChild(name);
  node.position = at;
  node.size = size;
  return node.AddComponent<Label>(text, fontSize, color);
}

Node& DialogLook::AddButton(Node& parent, const std::string& name, const std::string& pressName, Vec2 at, Vec2 size,
                            Color color, const std::string& text, int fontSize) {
  Node& button = parent.AddChild(name);
  button.position = at;
  button.size = size;
  // Taking the shorter side keeps the corners in proportion on wide buttons: 200 by 60 gives a
  // radius of 18.
  const float radius = std::min(size.x, size.y) * 0.3f;
  button.AddComponent<Image>(RoundedSprite(static_cast<int>(size.x), static_cast<int>(size.y), radius), color);
  button.AddComponent<CanvasGroup>();
  AddText(button, kTextNode, {0, 0}, size, text, fontSize, ReadableTextColor(color)).GetNode();
  if (Node* label = button.Find(kTextNode)) {
    if (auto* image = label->GetComponent<Image>()) image->raycastTarget = false;
  }
  button.AddComponent<TouchTarget>();
  button.AddComponent<DialogButton>(pressName);
  return button;
}

Label* DialogLook::ButtonLabel(Node& button) {
  // Finds the text by the node name AddButton gave it; a node without such a child gives null.
  Node* node = button.Find(kTextNode);
  return node ? node->GetComponent<Label>() : nullptr;
}

}  // namespace gemglide

// Toast: a short message that shows over everything for a moment and goes
// by itself ("Thank you for your rating!").
//
// It appears under the dialog root, above the open dialogs, fades out after
// its time and destroys itself; a new toast replaces the one showing. A
// listener (the headless trace) hears each text.
#pragma once

#include <functional>
#include <string>

namespace gemglide {

class Node;

class Toast {
 public:
  static constexpr const char* NodeName = "Toast";
  static constexpr float ShowSeconds = 2.0f;
  static constexpr float FadeSeconds = 0.3f;

  // Shows text under parent (the dialog root when null); nothing without either.
  static void Show(const std::string& text, Node* parent = nullptr);
  // The toast showing now, or null.
  static Node* Current();
  static void SetListener(std::function<void(const std::string&)> listener);
};

}  // namespace gemglide

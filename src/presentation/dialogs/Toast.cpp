/*
 * Keeps at most one toast alive. Show puts a new node under the given parent or the dialog root,
 * remembers it through a weak static handle that Current reads, and queues a delay that fades the
 * node and then destroys it. The handle and the callbacks are weak, so the parent's child list is
 * what keeps the toast alive, and closing the parent early is harmless.
 */
#include "presentation/dialogs/Toast.h"

#include <memory>

#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr Vec2 kSize{860.0f, 120.0f};
constexpr float kY = -560.0f;
constexpr int kFont = 44;
const Color kBack = Color::FromBytes(20, 22, 40, 235);

std::weak_ptr<Node>& Showing() {
  static std::weak_ptr<Node> node;
  return node;
}

std::function<void(const std::string&)>& Listener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

}  // namespace

void Toast::SetListener(std::function<void(const std::string&)> listener) { Listener() = std::move(listener); }

Node* Toast::Current() {
  auto node = Showing().lock();
  return node && !node->IsDestroyed() ? node.get() : nullptr;
}

void Toast::Show(const std::string& text, Node* parent) {
  if (!parent) parent = ManagerDialog::RootNode();
  if (!parent) return;
  // Runs only once a parent is known, so a text that cannot be shown neither removes the old toast
  // nor reaches the listener.
  if (Node* old = Current()) old->Destroy();
  if (Listener()) Listener()(text);
  std::shared_ptr<Node> toast = Node::Create(NodeName);
  toast->position = {0.0f, kY};
  toast->size = kSize;
  // A corner radius of half the height, 60 for a height of 120, turns both ends into half circles.
  auto& back = toast->AddComponent<Image>(DialogLook::RoundedSprite(static_cast<int>(kSize.x), static_cast<int>(kSize.y),
                                                                    kSize.y / 2),
                                          kBack);
  back.raycastTarget = false;  // it never takes a tap meant for what is under it
  toast->AddComponent<CanvasGroup>().blocksRaycasts = false;
  DialogLook::AddText(*toast, "text", {0, 0}, kSize, text, kFont, DialogLook::ReadableTextColor(kBack));
  parent->AddChild(toast);
  toast->SetAsLastSibling();
  Showing() = toast;
  std::weak_ptr<Node> weak = toast;
  Delay::Run(
      [weak] {
        // After 2.0 seconds the fade of 0.3 begins, so an undisturbed toast lives about 2.3
        // seconds.
        auto node = weak.lock();
        if (!node) return;
        Tweens::Fade(*node, 0.0f, FadeSeconds)->OnComplete([weak] {
          if (auto n = weak.lock()) n->Destroy();
        });
      },
      ShowSeconds, toast.get());
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Toast", [] {
  Toast::SetListener(nullptr);
});

}  // namespace gemglide

/*
 * Keeps two maps by name, templates and open copies, and moves a dialog through them: AddDialog
 * stores the template, CreateDialog clones it under the root and DestroyDialog removes the clone.
 * InitData should come before CreateDialog, which takes its parent from there. Dialogs can also be
 * destroyed without the manager, so lookups check IsDestroyed instead of trusting the map.
 */
#include "presentation/dialogs/ManagerDialog.h"

#include "engine/Node.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct DialogState {
  std::map<std::string, std::shared_ptr<Node>> dialogs;      // templates by name
  std::map<std::string, std::shared_ptr<Node>> showDialogs;  // open dialogs by name
  // Weak, so the manager does not keep the play scene's object alive.
  std::weak_ptr<Node> rootNode;
  ManagerDialog::EventSink sink;
};

DialogState& State() {
  static DialogState state;
  return state;
}

void Report(const std::string& name, const char* action) {
  if (State().sink) State().sink(name, action);
}

}  // namespace

void ManagerDialog::SetEventSink(EventSink sink) { State().sink = std::move(sink); }

void ManagerDialog::InitData(Node* rootNode) {
  // shared_from_this needs a node that is already owned by a shared_ptr.
  State().rootNode = rootNode ? rootNode->shared_from_this() : std::shared_ptr<Node>();
}

Node* ManagerDialog::RootNode() { return State().rootNode.lock().get(); }

void ManagerDialog::AddDialog(const std::string& dialogName, std::shared_ptr<Node> dialogPrefab) {
  // The first template under a name stays; later ones are ignored until the state is reset.
  if (!dialogPrefab || State().dialogs.count(dialogName)) return;
  State().dialogs[dialogName] = std::move(dialogPrefab);
}

Node* ManagerDialog::CreateDialog(const std::string& dialogName) {
  // Closing comes first, so a replaced dialog reports "close" before the new one reports "open".
  DestroyDialog(dialogName);
  const auto it = State().dialogs.find(dialogName);
  if (it == State().dialogs.end()) return nullptr;
  const std::shared_ptr<Node> root = State().rootNode.lock();
  std::shared_ptr<Node> dialog = Instantiate(*it->second, root.get());
  dialog->scale = {1.0f, 1.0f};
  State().showDialogs[dialogName] = dialog;
  Report(dialogName, "open");
  return dialog.get();
}

void ManagerDialog::DestroyDialog(const std::string& dialogName) {
  auto& open = State().showDialogs;
  const auto it = open.find(dialogName);
  if (it == open.end()) return;
  // This copy keeps the node alive after the erase below, which drops the map's reference. Erasing
  // before Destroy means that the name already counts as closed while the node is torn down.
  const std::shared_ptr<Node> dialog = it->second;
  open.erase(it);
  // A dialog that has already destroyed itself leaves the map without a "close" report.
  if (!dialog || dialog->IsDestroyed()) return;
  dialog->Destroy();
  Report(dialogName, "close");
}

bool ManagerDialog::IsExistDialogRes(const std::string& dialogName) { return State().dialogs.count(dialogName) != 0; }

Node* ManagerDialog::IsExistDialog(const std::string& dialogName) {
  auto& open = State().showDialogs;
  const auto it = open.find(dialogName);
  if (it == open.end()) return nullptr;
  const std::shared_ptr<Node>& dialog = it->second;
  // A dialog that destroyed itself is no longer open.
  if (!dialog || dialog->IsDestroyed()) {
    open.erase(it);
    return nullptr;
  }
  return dialog.get();
}

bool ManagerDialog::AnyDialogOpen() {
  for (const auto& [name, dialog] : State().showDialogs) {
    // Skips stale entries without erasing them, which would upset the loop; IsExistDialog and
    // DestroyDialog drop them by name.
    if (dialog && !dialog->IsDestroyed()) return true;
  }
  return false;
}

// Forgets the templates, root and sink too, so all of them must be set again; open dialogs are
// only let go, with no Destroy call or "close" report.
void ManagerDialog::ResetState() { State() = DialogState{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ManagerDialog", [] {
  ManagerDialog::ResetState();
});

}  // namespace gemglide

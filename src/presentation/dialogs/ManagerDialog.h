// ManagerDialog: opens and closes every dialog of the play screen by name.
//
// A static registry of dialog templates and of the dialogs now open. A
// template is registered once under its name (the opener loads it first);
// opening a dialog that is already open replaces it, so one name is never
// open twice.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gemglide {

class Node;

class ManagerDialog {
 public:
  // Reports every open ("open") and close ("close") by dialog name, for the
  // headless trace; nullptr switches it off.
  using EventSink = std::function<void(const std::string& name, const std::string& action)>;
  static void SetEventSink(EventSink sink);

  // The object under which dialogs are created.
  static void InitData(Node* rootNode);
  // That object, or null when it has gone.
  static Node* RootNode();
  // Registers a template unless it is absent or the name is taken.
  static void AddDialog(const std::string& dialogName, std::shared_ptr<Node> dialogPrefab);
  // Closes an open dialog of that name, then opens a copy of the template
  // under the root at scale 1; nullptr for an unregistered name.
  static Node* CreateDialog(const std::string& dialogName);
  static void DestroyDialog(const std::string& dialogName);
  static bool IsExistDialogRes(const std::string& dialogName);
  // The open dialog of that name, or nullptr.
  static Node* IsExistDialog(const std::string& dialogName);
  // True while any dialog is open.
  static bool AnyDialogOpen();

  static void ResetState();
};

}  // namespace gemglide

/*
 * Checks how the static ManagerDialog keeps templates by name, opens copies of them under the root
 * given to InitData, and reports openings and closings to an event sink. The scene and the manager
 * are both reset around each test, because their state would otherwise carry over. The manager
 * receives the root as a raw pointer, so the fixture has to keep that node alive while dialogs are
 * in use.
 */
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "presentation/dialogs/ManagerDialog.h"

namespace gemglide {
namespace {

class ManagerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::ResetState();
    ManagerDialog::ResetState();
    root = Node::Create("CanvasDialogGroup");
    ManagerDialog::InitData(root.get());
    ManagerDialog::SetEventSink([this](const std::string& name, const std::string& action) {
      events.push_back(name + " " + action);
    });
  }
  void TearDown() override {
    ManagerDialog::ResetState();
    Scene::ResetState();
  }
  // The scale of 0.5 differs from the 1 expected of an opened dialog, and the child shows whether
  // a copy takes its children along.
  static std::shared_ptr<Node> Template(const std::string& name) {
    auto node = Node::Create(name);
    node->AddChild("btnAgain");
    node->scale = {0.5f, 0.5f};
    return node;
  }
  std::shared_ptr<Node> root;
  std::vector<std::string> events;
};

TEST_F(ManagerDialogTest, OpensCopiesOfRegisteredTemplates) {
  EXPECT_FALSE(ManagerDialog::IsExistDialogRes("GameOverDialog"));
  EXPECT_EQ(ManagerDialog::CreateDialog("GameOverDialog"), nullptr);  // not registered
  ManagerDialog::AddDialog("GameOverDialog", Template("a"));
  ManagerDialog::AddDialog("GameOverDialog", Template("b"));  // the name is taken
  ManagerDialog::AddDialog("Other", nullptr);                 // no template
  EXPECT_TRUE(ManagerDialog::IsExistDialogRes("GameOverDialog"));
  EXPECT_FALSE(ManagerDialog::IsExistDialogRes("Other"));

  Node* dialog = ManagerDialog::CreateDialog("GameOverDialog");
  ASSERT_NE(dialog, nullptr);
  // The copy keeps its template's own name, not the registered one, which also shows that the
  // first registration won.
  EXPECT_EQ(dialog->Name(), "a");
  EXPECT_EQ(dialog->Parent(), root.get());
  EXPECT_EQ(dialog->scale.x, 1.0f);
  EXPECT_NE(dialog->Find("btnAgain"), nullptr);
  EXPECT_EQ(ManagerDialog::IsExistDialog("GameOverDialog"), dialog);
}

TEST_F(ManagerDialogTest, OneDialogPerNameAndClosing) {
  ManagerDialog::AddDialog("RateDialog", Template("rate"));
  // A weak pointer does not keep the first dialog alive, so the check below can accept either a
  // freed node or one marked destroyed.
  std::weak_ptr<Node> first = ManagerDialog::CreateDialog("RateDialog")->weak_from_this();
  Node* second = ManagerDialog::CreateDialog("RateDialog");
  ASSERT_NE(second, nullptr);
  // The second opening replaced the first dialog, which is gone.
  const std::shared_ptr<Node> firstNow = first.lock();
  EXPECT_TRUE(!firstNow || firstNow->IsDestroyed());
  EXPECT_EQ(ManagerDialog::IsExistDialog("RateDialog"), second);
  EXPECT_FALSE(second->IsDestroyed());
  EXPECT_EQ(root->ChildCount(), 1u);
  ManagerDialog::DestroyDialog("RateDialog");
  ManagerDialog::DestroyDialog("RateDialog");  // nothing open: nothing happens
  EXPECT_EQ(ManagerDialog::IsExistDialog("RateDialog"), nullptr);
  EXPECT_EQ(root->ChildCount(), 0u);
  // Replacing a dialog reports its close before the new open, and the second DestroyDialog adds no
  // event.
  EXPECT_EQ(events, (std::vector<std::string>{"RateDialog open", "RateDialog close", "RateDialog open",
                                              "RateDialog close"}));
}

TEST_F(ManagerDialogTest, ADialogThatClosedItselfIsNoLongerOpen) {
  ManagerDialog::AddDialog("SettingsDialog", Template("settings"));
  Node* dialog = ManagerDialog::CreateDialog("SettingsDialog");
  // Closed without telling the manager, which must notice this when asked and not return the old
  // pointer.
  dialog->Destroy();
  EXPECT_EQ(ManagerDialog::IsExistDialog("SettingsDialog"), nullptr);
}

}  // namespace
}  // namespace gemglide

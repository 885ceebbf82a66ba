/*
 * Builds a hidden three-line panel and then polls for save failures once per LateUpdate. A problem
 * not met before fills the middle line, shows the panel and starts a countdown that later calls
 * run down until the panel is hidden again. The set of problems already told lasts as long as the
 * component, so a kind that comes back after a good save stays silent.
 */
#include "app/SaveNotice.h"

#include <cctype>

#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Viewport.h"
#include "profile/ManagerLocalData.h"

namespace gemglide {

namespace {

constexpr const char* kHeadline = "Progress cannot be saved";
constexpr const char* kFooter = "The game goes on and tries again at the next save.";
// At the foot of the canvas, clear of the board.
constexpr float kPanelY = -850.0f;
constexpr Vec2 kPanelSize{1000.0f, 190.0f};
constexpr int kHeadlineSize = 46;
constexpr int kReasonSize = 34;
constexpr int kFooterSize = 28;
constexpr float kHeadlineY = 52.0f;
constexpr float kReasonY = 0.0f;
constexpr float kFooterY = -52.0f;
const Color kBacking = Color::FromBytes(12, 14, 34, 220);
const Color kHeadlineColor = Color::FromBytes(255, 214, 90);
const Color kTextColor = Color::FromBytes(235, 235, 245);

Label& AddText(Node& parent, const std::string& name, const std::string& text, int size, float y, Color color) {
  Node& node = parent.AddChild(name);
  node.position = {0.0f, y};
  // The box is one and a half times the font size high, so the 46-unit headline gets 69.
  node.size = {kPanelSize.x, static_cast<float>(size) * 1.5f};
  return node.AddComponent<Label>(text, size, color);
}

}  // namespace

SaveNotice& SaveNotice::AddTo(Node& parent) {
  Node& root = parent.AddChild(kNodeName);
  SaveNotice& notice = root.AddComponent<SaveNotice>();
  Node& panel = root.AddChild("panel");
  panel.position = {0.0f, kPanelY};
  panel.size = kPanelSize;
  panel.AddComponent<Image>(nullptr, kBacking).raycastTarget = false;  // never takes a touch
  AddText(panel, "headline", kHeadline, kHeadlineSize, kHeadlineY, kHeadlineColor);
  // Only this label is kept, as its text changes with the problem; the other two lines are fixed.
  notice._reason = &AddText(panel, "reason", "", kReasonSize, kReasonY, kTextColor);
  AddText(panel, "footer", kFooter, kFooterSize, kFooterY, kTextColor);
  panel.SetActive(false);
  notice._panel = &panel;
  notice.lastProblem = [] { return ManagerLocalData::LastSaveProblem(); };
  return notice;
}

std::string SaveNotice::TextFor(SaveProblem problem) {
  std::string reason = SaveProblemText(problem);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // plain char can hold. "the disk is full" becomes "The disk is full."
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return reason + ".";
}

bool SaveNotice::Showing() const { return _panel && _panel->ActiveSelf(); }

void SaveNotice::LateUpdate(float deltaTime) {
  if (!_panel) return;
  if (_left > 0.0) {
    // The time left is tested again after the subtraction: with 0.01 left and a step of 0.016 the
    // panel is hidden and no further frame is requested.
    _left -= deltaTime;
    if (_left <= 0.0) _panel->SetActive(false);
    if (_left > 0.0) FrameRequests::After(_left);  // a resting loop wakes to take it down
  }
  const SaveProblem problem = lastProblem ? lastProblem() : SaveProblem::None;
  // None is tested before the insert, so it never enters the set. A second, different problem gets
  // past this line while the panel is up; it replaces the text and starts the full time afresh.
  if (problem == SaveProblem::None || !_told.insert(problem).second) return;
  _text = TextFor(problem);
  if (_reason) _reason->SetText(_text);
  _panel->SetActive(true);
  _left = kShowSeconds;
  if (onShown) onShown(std::string(kHeadline) + ": " + SaveProblemText(problem) + ".");
}

}  // namespace gemglide

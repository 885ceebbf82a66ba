#include "gameplay/dialogs/B43221Dialog.h"

#include "board/GameCounters.h"
#include "data/Constant.h"
#include "data/ProcessState.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "engine/Viewport.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/HostServices.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/EffectArt.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// The panel is laid out in half units and shown at ContentScale, in the
// free strip under the ready row (which reaches a cell and a half below the
// board), where the banner would be.
constexpr Vec2 kPanelSize{530.0f, 84.0f};
constexpr float kReadyRowCells = 1.5f;
constexpr float kPanelCorner = 18.0f;
constexpr Vec2 kIconAt{-238.0f, 0.0f};
constexpr float kIconSize = 40.0f;
constexpr int kIconFont = 30;
constexpr float kTextX = -55.0f;
constexpr Vec2 kTextSize{314.0f, 28.0f};
constexpr float kTitleY = 15.0f;
constexpr float kLineY = -16.0f;
constexpr int kTitleFont = 18;
constexpr int kLineFont = 14;
constexpr Vec2 kAdAt{160.0f, 0.0f};
constexpr Vec2 kAdSize{100.0f, 52.0f};
constexpr int kAdFont = 22;
constexpr Vec2 kCloseAt{240.0f, 0.0f};
constexpr Vec2 kCloseSize{36.0f, 36.0f};
constexpr int kCloseFont = 24;

const Color kPanel = Color::FromBytes(44, 26, 72, 245);
const Color kDanger = Color::FromBytes(255, 64, 72);
const Color kSplit = Color::FromBytes(36, 150, 84);
const Color kClose = DialogLook::Dismiss;
const Color kSoft = Color::FromBytes(214, 214, 236);

GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

float PanelY() {
  const float readyBottom = static_cast<float>(Constant::BlockGroupEdgeBottom) - Constant::BlockHeight * kReadyRowCells;
  return (readyBottom - Viewport::CanvasHeight / 2.0f) / 2.0f;
}

}  // namespace

void B43221Dialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> B43221Dialog::MakeTemplate() {
  // No backdrop: the board under it takes its moves as before.
  std::shared_ptr<Node> dialog = Node::Create(kName);
  dialog->size = {Viewport::CanvasWidth, Viewport::CanvasHeight};
  dialog->AddComponent<B43221Dialog>();
  Node& panel = dialog->AddChild("content");
  panel.size = kPanelSize;
  panel.AddComponent<Image>(DialogLook::RoundedSprite(static_cast<int>(kPanelSize.x), static_cast<int>(kPanelSize.y),
                                                      kPanelCorner),
                            kPanel);

  // The warning: a red glow round the panel and a red "!", pulsing together.
  Node& warning = panel.AddChild("warningImg");
  warning.size = kPanelSize;
  warning.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Node& frame = warning.AddChild("frame");
  frame.size = kPanelSize;
  frame.AddComponent<Image>(EffectArt::GlowFrame("Ui/B43221Warning", 265, 42, 9.0f, 1.5f, 5.0f, kDanger))
      .raycastTarget = false;
  Node& icon = warning.AddChild("icon");
  icon.position = kIconAt;
  icon.size = {kIconSize, kIconSize};
  icon.AddComponent<Image>(DialogLook::RoundedSprite(64, 64, 32.0f), kDanger).raycastTarget = false;
  DialogLook::AddText(icon, "mark", {0.0f, 0.0f}, {kIconSize, kIconSize}, "!", kIconFont);

  DialogLook::AddText(panel, "title", {kTextX, kTitleY}, kTextSize, "Split every long block?", kTitleFont).align =
      TextAlign::Left;
  DialogLook::AddText(panel, "line", {kTextX, kLineY}, kTextSize, "", kLineFont, kSoft).align = TextAlign::Left;
  DialogLook::AddButton(panel, "btnAd", "ad", kAdAt, kAdSize, kSplit, "Split", kAdFont);
  DialogLook::AddButton(panel, "btnClose", "close", kCloseAt, kCloseSize, kClose, "\u00d7", kCloseFont);
  return dialog;
}

void B43221Dialog::Start() {
  Node& root = GetNode();
  content = root.Find("content");
  warningImg = content ? content->Find("warningImg") : nullptr;
  // The dialog takes the banner's place while it is open.
  HostServices::DestroyBanner();
  _startSlideNumber = CurrentGameStatus().SlideNumber;
  if (!content) return;
  if (Node* line = content->Find("line")) {
    const int turns = Constant::B43221NotAddBlockStep;
    if (auto* label = line->GetComponent<Label>()) {
      label->SetText("Watch a video \u00b7 no new rows for " + std::to_string(turns) + (turns == 1 ? " turn" : " turns"));
    }
  }
  if (auto* group = warningImg ? warningImg->GetComponent<CanvasGroup>() : nullptr) group->alpha = WarningLowAlpha;
  content->scale = {ContentScale, ContentScale};
  content->position = {-Viewport::CanvasWidth, PanelY()};
  Node* warning = warningImg;
  Tweens::MoveX(*content, 0.0f, SlideTime)->OnComplete([warning] {
    // The warning pulses for as long as the offer is open (the tween goes
    // with the dialog).
    if (warning) Tweens::Fade(*warning, 1.0f, PulseTime)->SetLoops(Tween::Endless, LoopType::Yoyo).SetUnscaled();
  });
}

void B43221Dialog::CheckRemove() {
  if (_startSlideNumber < 0 || _closed) return;
  if (CurrentGameStatus().SlideNumber - _startSlideNumber >= Constant::B43221RemoveSlideNumber) OnBtnClk("close");
}

bool B43221Dialog::Press(const std::string& name) {
  if (_closed) return false;
  if (name == "ad" && !Player::UserCanMove()) return false;
  if (name != "ad" && name != "close") return false;
  OnBtnClk(name);
  return true;
}

void B43221Dialog::OnBtnClk(const std::string& btnType) {
  if (_closed) return;
  if (btnType == "ad") {
    if (!Player::UserCanMove()) return;
    GameStatus& counters = CurrentGameStatus();
    counters.DWAD_CLICK = true;
    counters.DWAD_CLICK_SLIDENUMBER = counters.SlideNumber - (_startSlideNumber < 0 ? counters.SlideNumber : _startSlideNumber);
    Player::SaveGameStatusData();
    ManagerLocalData::SaveData();
    Player::SetUserCanMove(false);
    GamePlayDialog* screen = Screen();
    OnBtnClk("close");  // this dialog is gone from here on
    if (screen) {
      screen->PlayB43221Ad();
    } else {
      Player::SetUserCanMove(true);  // no screen to play it for: as if declined
    }
  } else if (btnType == "close") {
    _closed = true;
    ManagerDialog::DestroyDialog(kName);
    // Banners may show again.
    HostServices::GuideComplete();
  }
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("B43221Dialog", [] {
  B43221Dialog::SetScreen(nullptr);
});

}  // namespace gemglide

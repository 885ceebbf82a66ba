#include "gameplay/PlayScreen.h"

#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/InputModel.h"
#include "gameplay/KeyboardPlay.h"
#include "gameplay/modes/ModeBar.h"
#include "presentation/AchievementTips.h"
#include "presentation/ReadyGroup.h"
#include "presentation/ScoreGroup.h"
#include "presentation/effects/EffectController.h"
#include "presentation/guide/GuideCoach.h"
#include "presentation/milestones/MilestonePrefabs.h"
#include "gameplay/HostServices.h"
#include "presentation/menu/MenuGroup.h"
#include "presentation/preview/DragPreview.h"

namespace gemglide {

namespace {

// The ready strip sits half a cell under the board.
constexpr float kReadyGap = 0.5f;
constexpr float kHighlightAlpha = 0.35f;

Node& Highlight(Node& parent, const std::string& name, Color color) {
  Node& node = parent.AddChild(name);
  node.pivot = {0.0f, 0.0f};
  auto& image = node.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = false;
  node.SetActive(false);
  return node;
}

}  // namespace

GamePlayDialog& InstallPlayScreen(Node& root) {
  auto& effects = root.AddComponent<EffectController>();
  auto& screen = root.AddComponent<GamePlayDialog>();
  screen.effects = &effects;
  // The score pop-ups show what the turn adds: the screen's unit score. The
  // special clears find the screen's items, ask whether the gold effect
  // holds new rows back, and vibrate through the host.
  effects.SetUnitBlockScoreSource([&screen] { return screen.GetUnitBlockScore(); });
  effects.itemSource = [&screen](int posIndex) { return screen.GetBlockItemByPosIndex(posIndex); };
  effects.isSpecialGoldEffNoNewBlocks = [&screen] { return screen.IsSpecialGoldEffNoNewBlocks(); };
  effects.onVibrate = [](int pattern) { HostServices::VibratorStart(static_cast<Vibration>(pattern)); };

  // The column band and the block's shadow go under the blocks; the light
  // tip above them.
  screen.blockBgLightEff = &Highlight(root, "blockBgLightEff", Color{1, 1, 1, kHighlightAlpha});
  screen.blockBgLightEff->pivot = {0.0f, 0.0f};
  screen.blockBgLightEff->position.y = static_cast<float>(Constant::BlockGroupEdgeBottom);
  screen.blockBgTip = &Highlight(root, "blockBgTip", Color{1, 1, 1, kHighlightAlpha});
  screen.blockBgTip->pivot = {0.5f, 0.5f};
  screen.blockGroup = &root.AddChild("blockGroup");
  // The drag preview lies over the blocks, under the light tip.
  screen.dragPreview = &DragPreview::AddTo(root);
  screen.blockLightTip = &Highlight(root, "blockLightTip", Color{1, 1, 1, kHighlightAlpha});
  screen.blockLightTip->pivot = {0.5f, 0.5f};

  // The achievement banners show over the board and its effects, under the
  // menu and the dialogs.
  Node& tipsNode = root.AddChild("achievementTips");
  auto& tips = tipsNode.AddComponent<AchievementTips>();
  tips.tipBoard = AchievementTips::MakeTipBoard();
  screen.SetAchievementTips(&tips);

  Node* ready = root.Find("readyGroup");
  if (!ready) ready = &root.AddChild("readyGroup");
  ready->position.y = static_cast<float>(Constant::BlockGroupEdgeBottom) - Constant::BlockHeight * kReadyGap;
  auto& strip = ready->AddComponent<ReadyGroup>();
  screen.readyGroup = ready;
  screen.onReadyRow = [&strip](const RowList& row) { strip.UpdateReadyGroup(row); };

  // The score panel replaces the top bar's placeholder texts.
  Node* top = root.Find("topUI");
  if (!top) top = &root.AddChild("topUI");
  // (The level group keeps the mascot's slot.)
  for (const char* placeholder : {"textScore", "levelGroup/textLevel"}) {
    if (Node* old = top->Find(placeholder)) old->SetActive(false);
  }
  // The mask over the top bar (shown in scene version "3" once the guide
  // is over), under the panel, and the slide-out menu.
  if (!top->Find("topMask")) {
    std::shared_ptr<Node> mask = MilestonePrefabs::MakeTopMask();
    top->AddChild(mask);
    mask->SetAsFirstSibling();
    mask->SetActive(false);
  }
  std::shared_ptr<Node> panel = ScoreGroup::MakePanel();
  ScoreGroup* score = panel->GetComponent<ScoreGroup>();
  score->effects = &effects;
  top->AddChild(panel);
  screen.onScoreUi = [score](bool showEff) { score->UpdateScoreUi(showEff); };
  screen.onScoreReset = [score] { score->ResetScoreUi(); };

  // The settings button and, in the looks other than "3", the menu behind
  // it, at the end of the top bar; a layout may bring its own.
  Node* menuNode = root.FindDeep("menuGroup");
  if (!menuNode || !menuNode->GetComponent<MenuGroup>()) menuNode = &top->AddChild(MenuGroup::MakeMenu());
  auto* menu = menuNode->GetComponent<MenuGroup>();
  menu->groupScore = panel.get();
  menu->restartGame = [&screen] { screen.RestartGame(true); };
  menu->showSettingsDialog = [&screen] { screen.ShowSettingsDialog(); };
  menu->showModesDialog = [&screen] { screen.ShowModesDialog(); };
  screen.menuGroup = menuNode;

  // The mode being played and practice's undo and redo, above the board.
  screen.modeBar = &root.AddChild(ModeBar::MakeBar(screen));

  // The guided game's line of text, over the board.
  root.AddChild(GuideCoach::MakeCoach());

  // A gold block whose count-down runs out turns ordinary.
  effects.onGoldCountDownEnd = [&screen] { screen.SpecialGoldEffCountDownEnd(true); };

  root.AddComponent<InputModel>(&screen);
  root.AddComponent<KeyboardPlay>(&screen);
  screen.autoStart = true;
  return screen;
}

}  // namespace gemglide

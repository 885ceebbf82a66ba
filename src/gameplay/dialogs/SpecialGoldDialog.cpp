/*
 * Offers an advert in return for the gold effect on a clear that is waiting to be replayed.
 * StartShow grows the panel out of a given point and shows either plain text or a looping
 * demonstration, which PlayDemo books as delayed calls and BurstDemoCells finishes with bursts.
 * OnBtnClk accepts one answer, closes the dialog and then either starts an advert or replays the
 * clear without the effect. The screen set by SetScreen serves both the replay and the bursts.
 */
#include "gameplay/dialogs/SpecialGoldDialog.h"

#include <cmath>
#include <vector>

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Sprite.h"
#include "engine/Tweens.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/EffectController.h"
#include "board/GameCounters.h"
#include "profile/GameStatus.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr Vec2 kPanelSize{900.0f, 980.0f};
constexpr Vec2 kButtonSize{380.0f, 124.0f};
constexpr float kButtonsY = -340.0f;
constexpr float kButtonsX = 210.0f;
constexpr int kTitleFont = 70;
constexpr int kTextFont = 44;
constexpr int kButtonFont = 48;

// The demonstration: a gold block above five blocks of one colour, whose
// lengths are those of the layout's demo blocks.
constexpr int kDemoLengths[] = {2, 1, 1, 3, 3};
constexpr int kDemoColor = 1;
// Passed to ProceduralArt::BlockKey for the gold block's picture, as kDemoColor is for the five
// below it.
constexpr int kGoldColor = 5;
constexpr float kDemoCell = 76.0f;
constexpr float kDemoGap = 8.0f;
constexpr Vec2 kGoldAt{0.0f, 170.0f};
constexpr float kDemoRowY = -80.0f;
constexpr float kStrikeAt = 0.5f;       // the gold effect starts
constexpr float kLineStep = 0.1f;       // each line after the one before
constexpr float kBlockAfterLine = 0.25f;
constexpr float kClearAt = kStrikeAt + 1.5f;
constexpr float kFadeTime = 0.2f;
constexpr float kBurstLife = 2.0f;  // each demo cell's clear burst
constexpr float kLineWidth = 18.0f;

const Color kPanel = DialogLook::Panel;
const Color kPlayOn = DialogLook::GoAhead;
const Color kClose = DialogLook::Dismiss;
const Color kGlow = Color::FromBytes(255, 214, 90, 220);

GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

// Replays the paused clear, with the gold effect or with the gold block
// turned ordinary.
void Replay(bool specialGoldSuccess) {
  // The blocks come from GamePlayDialog::PreviousBlocks(), not from this dialog. With no screen
  // set, nothing is replayed.
  if (GamePlayDialog* screen = Screen()) screen->MoveEnd(std::nullopt, GamePlayDialog::PreviousBlocks(), specialGoldSuccess, true);
}

// MakeTemplate names the blocks with this and PlayDemo and BurstDemoCells find them with it, so k
// must stay the index into kDemoLengths.
std::string DemoName(int k) { return "block_" + std::to_string(k); }

// A block is as wide as its length in cells: length 3 gives 228 by 76. Neither its image nor its
// group is set to catch the pointer, as the demonstration is only for looking at.
Node& DemoBlock(Node& parent, const std::string& name, int color, int length, Vec2 at) {
  Node& block = parent.AddChild(name);
  block.position = at;
  block.size = {kDemoCell * static_cast<float>(length), kDemoCell};
  block.AddComponent<Image>(Assets::Get<Sprite>(ProceduralArt::BlockKey(color, length))).raycastTarget = false;
  // PlayDemo hides and shows blocks through this group's alpha; its fade helper passes over a node
  // that has none.
  block.AddComponent<CanvasGroup>().blocksRaycasts = false;
  // The glow is 40 larger than the block each way and stays inactive until PlayDemo lights it.
  Node& glow = block.AddChild("fangdianEff");
  glow.size = block.size + Vec2{40.0f, 40.0f};
  glow.AddComponent<Image>(EffectArt::Glow("Ui/GoldDemoGlow", 128, 64, kGlow), Color{}).raycastTarget = false;
  glow.SetActive(false);
  return block;
}

}  // namespace

void SpecialGoldDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> SpecialGoldDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  dialog->AddComponent<SpecialGoldDialog>();
  Node& panel = dialog->AddChild("content");
  panel.size = kPanelSize;
  panel.AddComponent<Image>(DialogLook::RoundedSprite(static_cast<int>(kPanelSize.x), static_cast<int>(kPanelSize.y), 60.0f),
                            kPanel);
  DialogLook::AddText(panel, "title", {0.0f, 390.0f}, {820.0f, 90.0f}, "Gold block!", kTitleFont,
                      Color::FromBytes(255, 214, 64));

  // "bg" and "animContent" are alternatives in the same panel; StartShow makes exactly one of them
  // active.
  Node& plain = panel.AddChild("bg");
  DialogLook::AddText(plain, "line1", {0.0f, 150.0f}, {820.0f, 60.0f}, "Watch a video and the gold block", kTextFont);
  DialogLook::AddText(plain, "line2", {0.0f, 80.0f}, {820.0f, 60.0f}, "clears every block of one colour.", kTextFont);

  Node& demo = panel.AddChild("animContent");
  DemoBlock(demo, "block_gold", kGoldColor, 1, kGoldAt);
  constexpr int kDemoBlocks = static_cast<int>(std::size(kDemoLengths));
  // Finds the left edge that centres the row. Four gaps of 8 take off 16 and ten cells of 76 take
  // off 380, so x starts at -396 and the row ends at 396.
  float x = -static_cast<float>(kDemoBlocks - 1) * kDemoGap / 2;
  for (int length : kDemoLengths) x -= length * kDemoCell / 2;
  for (std::size_t k = 0; k < std::size(kDemoLengths); ++k) {
    const float width = kDemoLengths[k] * kDemoCell;
    // A block's position is its centre, hence the half width: the first block, 152 wide, is
    // centred at -396 + 76 = -320, and the next one starts at -236.
    DemoBlock(demo, DemoName(static_cast<int>(k)), kDemoColor, kDemoLengths[k], {x + width / 2, kDemoRowY});
    x += width + kDemoGap;
  }

  DialogLook::AddButton(panel, "btnClose", "close", {-kButtonsX, kButtonsY}, kButtonSize, kClose, "No, thanks",
                        kButtonFont);
  DialogLook::AddButton(panel, "btnPlayOn", "playOn", {kButtonsX, kButtonsY}, kButtonSize, kPlayOn, "Watch video",
                        kButtonFont);
  return dialog;
}

void SpecialGoldDialog::Start() { content = DialogNode(GetNode(), "content"); }

void SpecialGoldDialog::StartShow(Vec2 pos) {
  // Covers a call that comes before Start has run; with no content even then, there is nothing to
  // show.
  if (!content) Start();
  if (!content) return;
  const bool demo = Constant::SceneVersion == "3" && Constant::ShowSpecialGoldDialogAnim;
  if (Node* anim = content->Find("animContent")) anim->SetActive(demo);
  if (Node* plain = content->Find("bg")) plain->SetActive(!demo);
  // The layout position must be read before the panel is put at pos, since it is where the growing
  // panel has to end.
  const Vec2 home = content->position;
  content->position = pos;
  content->scale = {0.0f, 0.0f};
  Tweens::Move(*content, home, GrowTime)->SetEase(Ease::OutBack);
  Tweens::Scale(*content, 1.0f, GrowTime)->SetEase(Ease::OutBack);
  CurrentGameStatus().SpecialGoldDialog += 1;
  // The demonstration starts once the panel has grown.
  if (demo) Delay::Run([this] { PlayDemo(); }, GrowTime, &GetNode());
}

// One round of the demonstration, then the next one DemoPeriod later, for as
// long as the dialog is open (its delayed calls go with it).
void SpecialGoldDialog::PlayDemo() {
  Node* anim = content ? content->Find("animContent") : nullptr;
  Node* gold = anim ? anim->Find("block_gold") : nullptr;
  if (!gold) return;
  Node& owner = GetNode();
  const auto fade = [](Node* node, float alpha) {
    if (auto* group = node->GetComponent<CanvasGroup>()) group->alpha = alpha;
  };
  // The round before left the gold block and the demo blocks at alpha 0, so each round begins by
  // showing them again.
  fade(gold, 1.0f);
  for (std::size_t k = 0; k < std::size(kDemoLengths); ++k) {
    if (Node* block = anim->Find(DemoName(static_cast<int>(k)))) fade(block, 1.0f);
  }
  Delay::Run([gold] { if (Node* g = gold->Find("fangdianEff")) g->SetActive(true); }, kStrikeAt, &owner);
  for (std::size_t k = 0; k < std::size(kDemoLengths); ++k) {
    Node* block = anim->Find(DemoName(static_cast<int>(k)));
    if (!block) continue;
    // The bolt from the gold block to block k, then block k lights up.
    Node& line = anim->AddChild("ClearSpecialEffGoldLine");
    // The streak is upright when unturned, so it is centred halfway, made as long as the distance
    // and turned to point at the block. For block 0, d is (-320, -250): the centre is (-160, 45),
    // the length about 406 and the angle about 128 degrees.
    const Vec2 d = block->position - gold->position;
    line.position = gold->position + d * 0.5f;
    line.size = {kLineWidth, std::sqrt(d.x * d.x + d.y * d.y)};
    line.rotation = std::atan2(-d.x, d.y) * 180.0f / 3.14159265f;
    line.AddComponent<Image>(EffectArt::Streak("Ui/GoldDemoLine", 24, 128, kGlow)).raycastTarget = false;
    line.SetActive(false);
    line.SetAsFirstSibling();
    const float at = kStrikeAt + kLineStep * static_cast<float>(k);
    // The bolt's own calls belong to the bolt, while the glow call belongs to the dialog's node.
    // Capturing line by reference is sound after the loop step ends, since it refers to the child
    // node itself.
    Delay::Run([&line] { line.SetActive(true); }, at, &line);
    Delay::Run([block] { if (Node* g = block->Find("fangdianEff")) g->SetActive(true); }, at + kBlockAfterLine, &owner);
    // Bolts are made anew in every round, so each must be destroyed here or they would pile up
    // under animContent.
    Delay::Run([&line] { line.Destroy(); }, kClearAt, &line);
  }
  Delay::Run(
      [this, anim, gold, fade] {
        // The gold block vanishes at once, while the demo blocks fade over 0.2 seconds as their
        // cells burst.
        fade(gold, 0.0f);
        if (Node* g = gold->Find("fangdianEff")) g->SetActive(false);
        for (std::size_t k = 0; k < std::size(kDemoLengths); ++k) {
          Node* block = anim->Find(DemoName(static_cast<int>(k)));
          if (!block) continue;
          if (Node* g = block->Find("fangdianEff")) g->SetActive(false);
          Tweens::Fade(*block, 0.0f, kFadeTime);
        }
        BurstDemoCells(*anim);
        // kClearAt has already passed in this round, so taking it off keeps the starts of two
        // rounds DemoPeriod apart.
        Delay::Run([this] { PlayDemo(); }, DemoPeriod - kClearAt, &GetNode());
      },
      kClearAt, &owner);
}

// Every unit cell of the demo blocks bursts as a cleared cell does on the board.
void SpecialGoldDialog::BurstDemoCells(Node& anim) {
  GamePlayDialog* screen = Screen();
  EffectController* effects = screen ? screen->Effects() : nullptr;
  // The bursts are an extra: without a screen or its effects the round goes on and the blocks just
  // fade.
  if (!effects) return;
  std::vector<Vec2> cells;
  for (std::size_t k = 0; k < std::size(kDemoLengths); ++k) {
    const Node* block = anim.Find(DemoName(static_cast<int>(k)));
    if (!block) continue;
    // Steps back from the block's centre to its left edge, then takes the middle of each cell.
    // Block 0 at -320 with two cells starts at -396 and gives -358 and -282.
    const float left = block->position.x - kDemoLengths[k] * kDemoCell / 2;
    for (int i = 0; i < kDemoLengths[k]; ++i) cells.push_back({left + (i + 0.5f) * kDemoCell, block->position.y});
  }
  // The scale shrinks or grows a burst from the board's block width to the demo's cell of 76.
  effects->ShowClearBurstsIn(anim, cells, kDemoColor, kDemoCell / static_cast<float>(Constant::BlockWidth), kBurstLife);
}

// Both known names count as handled even after an answer; OnBtnClk then ignores the repeat.
bool SpecialGoldDialog::Press(const std::string& name) {
  if (name != "playOn" && name != "close") return false;
  OnBtnClk(name);
  return true;
}

void SpecialGoldDialog::OnBtnClk(const std::string& btnType) {
  if (_answered) return;
  if (btnType == "playOn") {
    _answered = true;
    GameStatus& counters = CurrentGameStatus();
    // Counts every acceptance, whether or not an advert can be shown; the two counters below count
    // those handed to a player.
    counters.SpecialGoldVideo += 1;
    Constant::RewardVideoType = "gold";
    // An unset query counts as "not ready"; calling an empty std::function would throw.
    const auto ready = [](const std::function<bool()>& query) { return query && query(); };
    const bool haveReward = ready(RewardAdQuery());
    const bool haveInterstitial = ready(InterstitialAdQuery());
    // The first switch picks the interstitial outright. The second falls back to it only when no
    // reward advert is ready and an interstitial is.
    const bool interstitial = Constant::SpecialGoldAdInterstitialSwitch ||
                              (Constant::SpecialGoldAdRvAndInterSwitch && !haveReward && haveInterstitial);
    // The advert's end comes back from the advert layer as the replay.
    const bool showReward = !interstitial && haveReward && RewardAdPlayer();
    // At most one of the two flags can be true, as they need opposite values of interstitial. If
    // the interstitial is picked but not ready, both are false even with a reward advert waiting,
    // and the clear is replayed plainly.
    const bool showInterstitial = interstitial && haveInterstitial && InterstitialAdPlayer();
    // The decision and the counts are finished before DestroyDialog, so the rest needs only locals
    // and static functions.
    if (showReward) counters.SpecialGoldVideoShow += 1;
    if (showInterstitial) counters.SpecialGoldInsShow += 1;
    ManagerDialog::DestroyDialog(kName);  // this dialog is gone from here on
    if (showReward) {
      RewardAdPlayer()(RewardVideoPlayType::SpecialGold);
    } else if (showInterstitial) {
      InterstitialAdPlayer()(InterstitialPlayType::SpecialGold);
    } else {
      Replay(false);  // no advert to show: the clear is replayed without the gold effect
    }
  } else if (btnType == "close") {
    // Declining also has to replay the clear, because it stays paused until MoveEnd is called
    // again.
    _answered = true;
    ManagerDialog::DestroyDialog(kName);  // this dialog is gone from here on
    Replay(false);
  }
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("SpecialGoldDialog", [] {
  SpecialGoldDialog::SetScreen(nullptr);
});

}  // namespace gemglide

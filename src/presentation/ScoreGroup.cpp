#include "presentation/ScoreGroup.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "board/Blocks.h"
#include "board/GameCounters.h"
#include "data/Constant.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "presentation/NumChange.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/EffectController.h"
#include "profile/AFData.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr int kNewBestFrom = 100;
constexpr float kCountTime = 0.5f;
constexpr float kHalfCount = 0.25f;
constexpr float kPop = 1.5f;
constexpr float kPopSceneOne = 1.2f;
constexpr float kPopTime = 0.25f;
constexpr float kBarMinWidth = 10.0f;
constexpr int kScoreFont = 96;
constexpr int kSmallFont = 40;
constexpr int kTwoDigits = 10;

// The new-best burst of look "3".
constexpr float kLightTurnTime = 3.0f;
constexpr float kLightTurn = 360.0f;
constexpr float kBurstFadeDelay = 2.0f;
constexpr float kBurstFadeTime = 1.0f;
constexpr float kSparkleTime = 3.0f;
constexpr float kNewBestSoundDelay = 0.1f;
constexpr const char* kNewBestSound = "newBest";
constexpr const char* kNewBestManAnim = "newbest";

// The best score's flags in look "1": each digit of the best score moves
// them this far left of where they stand for no digits.
constexpr float kFlagX = 10.0f;
constexpr float kFlagStepPerDigit = 20.0f;
constexpr float kFlagY = 4.0f;
constexpr float kNewFlagY = 6.2f;

// The panel's own layout (the desktop build has no scene file).
constexpr float kPanelWidth = 900.0f;
constexpr float kPanelHeight = 260.0f;
constexpr float kBarWidth = 600.0f;
constexpr Vec2 kBestAt{kPanelWidth / 3, 110};
// The best score is right-aligned so that its digits grow leftwards, towards
// the flags; about one flag step per digit at this size.
constexpr int kBestFont = 32;
constexpr float kBestRight = 30.0f;
constexpr Vec2 kFlagSize{24, 28};
constexpr int kBestCaptionFont = 26;
constexpr float kBestCaptionY = -34.0f;
const Color kBestCaptionColor = Color::FromBytes(170, 178, 214);
// Right of the digits, where the flags stand in the looks that do not move them.
constexpr float kFlagRestX = 50.0f;
constexpr Vec2 kNewBgSize{260, 52};
constexpr Vec2 kNewBgPivot{0.85f, 0.5f};
constexpr Vec2 kLightSize{520, 36};
constexpr Vec2 kSparkleSize{360, 110};
// The pictures of the new-best look, in pixels: soft rays of light, a soft
// shine over the score and a rounded backing behind the best score (each
// tinted by its node's colour).
constexpr int kRayPixels[] = {256, 24};
constexpr int kShinePixels[] = {256, 80};
constexpr int kBackingPixels[] = {260, 52};
constexpr float kBackingRimPixels = 2.0f;

std::string LevelCaption(int level) {
  return Constant::LevelText + (level < kTwoDigits ? "0" : "") + std::to_string(level);
}

void Pop(Label* label) {
  if (!label) return;
  Node& node = label->GetNode();
  const float p = Constant::SceneVersion == "1" ? kPopSceneOne : kPop;
  auto sequence = Tweens::MakeSequence();
  sequence->Append(Tweens::Scale(node, p, kPopTime));
  sequence->Append(Tweens::Scale(node, 1.0f, kPopTime));
}

Label& AddLabel(Node& parent, const std::string& name, int size, Vec2 at) {
  Node& node = parent.AddChild(name);
  node.position = at;
  node.size = {kPanelWidth / 2, static_cast<float>(size)};
  return node.AddComponent<Label>("0", size);
}

// A picture tinted by color, or a plain box of the colour without one.
Node& AddShape(Node& parent, const std::string& name, Vec2 size, Color color, std::shared_ptr<Sprite> sprite = nullptr) {
  Node& node = parent.AddChild(name);
  node.size = size;
  Image& image = node.AddComponent<Image>(std::move(sprite));
  image.color = color;
  image.raycastTarget = false;
  return node;
}

// The level milestones that attribution analytics hear about, once each.
void ReportLevel(int level) {
  static const std::map<int, bool AFData::*> kFlags = {{2, &AFData::level_2}, {3, &AFData::level_3},
                                                       {4, &AFData::level_4}, {5, &AFData::level_5},
                                                       {6, &AFData::level_6}, {8, &AFData::level_8}};
  const auto it = kFlags.find(level);
  if (it != kFlags.end()) SendAFOnce(it->second, "level_" + std::to_string(level));
}

float Share(int v, int of) { return of > 0 ? static_cast<float>(v) / static_cast<float>(of) : 0.0f; }

}  // namespace

std::shared_ptr<Node> ScoreGroup::MakePanel() {
  std::shared_ptr<Node> panel = Node::Create("scoreGroup");
  panel->size = {kPanelWidth, kPanelHeight};
  ScoreGroup& group = panel->AddComponent<ScoreGroup>();
  group.groupNormal = &panel->AddChild("groupNormal");
  group.groupNewBest = &panel->AddChild("groupNewBest");
  group.groupBest = &panel->AddChild("groupBest");
  group.textNormal = &AddLabel(*group.groupNormal, "textNormal", kScoreFont, {0, 40});

  // The new-best look: a burst of turning light behind the score (shown only
  // the moment the best is beaten), the score in gold, and a sparkle over it.
  Node& bgEff = group.groupNewBest->AddChild("bgEff");
  bgEff.position = {0, 40};
  bgEff.AddComponent<CanvasGroup>().blocksRaycasts = false;
  const auto ray = EffectArt::Glow("Score/NewBestRay", kRayPixels[0], kRayPixels[1], Color{1, 1, 1, 1}, 1.5f);
  AddShape(bgEff, "light1", kLightSize, Color::FromBytes(255, 230, 120, 150), ray);
  AddShape(bgEff, "light2", kLightSize, Color::FromBytes(255, 200, 80, 150), ray).rotation = 90.0f;
  bgEff.SetActive(false);
  group.textNewBest = &AddLabel(*group.groupNewBest, "textNewBest", kScoreFont, {0, 40});
  group.textNewBest->color = Color::FromBytes(255, 214, 64);
  AddShape(group.textNewBest->GetNode(), "eff", kSparkleSize, Color::FromBytes(255, 255, 255, 90),
           EffectArt::Glow("Score/NewBestShine", kShinePixels[0], kShinePixels[1], Color{1, 1, 1, 1}, 1.5f))
      .SetActive(false);
  group.groupNewBest->SetActive(false);

  // The best score with its flag; in the new-best look a backing with a
  // flag of its own covers the plain one.
  group.groupBest->position = kBestAt;
  AddShape(*group.groupBest, "flag", kFlagSize, Color::FromBytes(200, 200, 220)).position = {kFlagRestX, kFlagY};
  const float round = static_cast<float>(kBackingPixels[1]) / 2.0f;
  Node& newBg = AddShape(*group.groupBest, "newBg", kNewBgSize, Color::FromBytes(150, 100, 30, 200),
                         EffectArt::Panel("Score/NewBestBacking", kBackingPixels[0], kBackingPixels[1], round,
                                          Color{1, 1, 1, 1}, Color::FromBytes(170, 170, 170), Color::FromBytes(255, 230, 160),
                                          kBackingRimPixels));
  newBg.pivot = kNewBgPivot;
  AddShape(newBg, "newFlag", kFlagSize, Color::FromBytes(255, 214, 64)).position = {kFlagRestX, kNewFlagY};
  newBg.SetActive(false);
  group.textBest = &AddLabel(*group.groupBest, "textBest", kBestFont, {kBestRight - kPanelWidth / 4, kFlagY});
  group.textBest->align = TextAlign::Right;
  // What the number is: a caption under it, ending where the flag ends.
  Label& caption = AddLabel(*group.groupBest, "textBestCaption", kBestCaptionFont,
                            {kFlagRestX + kFlagSize.x / 2 - kPanelWidth / 4, kBestCaptionY});
  caption.SetText("BEST");
  caption.align = TextAlign::Right;
  caption.color = kBestCaptionColor;

  group.textLevel = &AddLabel(*panel, "textLevel", kSmallFont, {-kPanelWidth / 3, 110});
  group.textLevel->SetText(LevelCaption(1));
  Node& barBack = panel->AddChild("barBack");
  barBack.position = {0, -60};
  barBack.size = {kBarWidth, static_cast<float>(BarHeight)};
  barBack.AddComponent<Image>().color = Color::FromBytes(40, 40, 70);
  group.barProgress = &barBack.AddChild("barProgress");
  group.barProgress->pivot = {0.0f, 0.5f};
  group.barProgress->position = {-kBarWidth / 2, 0};
  group.barProgress->size = {0, static_cast<float>(BarHeight)};
  group.barProgress->AddComponent<Image>().color = Color::FromBytes(80, 200, 255);
  group.textProgress = &AddLabel(*panel, "textProgress", kSmallFont, {0, -110});
  group.textProgress->SetText("0/0");
  return panel;
}

void ScoreGroup::Start() {
  if (textLevel) textLevel->SetText(LevelCaption(_oldLevel));
  if (Constant::SceneVersion == "3") {
    _barProgressHeight = BarHeightTall;
    if (groupNewBest) {
      if (Node* bgEff = groupNewBest->Find("bgEff")) bgEff->SetActive(false);
    }
  }
}

void ScoreGroup::ResetScoreUi() {
  for (Label* label : {textNormal, textNewBest, textBest}) {
    if (label) label->SetText("0");
  }
  if (textLevel) textLevel->SetText(LevelCaption(1));
  _oldLevel = 1;
  SetBar(0.0f);
  if (textProgress) textProgress->SetText("0/0");
}

void ScoreGroup::SetBar(float share) {
  if (!barProgress || !barProgress->Parent()) return;
  barProgress->size = {std::clamp(share, 0.0f, 1.0f) * barProgress->Parent()->size.x,
                       static_cast<float>(_barProgressHeight)};
}

void ScoreGroup::CheckBarProgress() {
  if (Constant::SceneVersion == "3" && barProgress && barProgress->size.x < kBarMinWidth) barProgress->size.x = kBarMinWidth;
}

void ScoreGroup::UpdateFlagPos() {
  if (Constant::SceneVersion != "1" || !textBest || !groupBest) return;
  const float x = kFlagX - kFlagStepPerDigit * static_cast<float>(textBest->Text().size());
  if (Node* flag = groupBest->Find("flag")) flag->position = {x, kFlagY};
  if (Node* newFlag = groupBest->Find("newBg/newFlag")) newFlag->position = {x, kNewFlagY};
}

void ScoreGroup::UpdateScoreUi(bool showEff) {
  const int s = Player::GetCurScore();
  const int b = Player::GetBestScore();
  const int shownBest = std::max(b, s);
  bool switchedOnNow = false;
  if (s > b && !Player::IsNewBestStatus() && s >= kNewBestFrom) {
    Player::NewBestStatus();
    switchedOnNow = true;
    if (Constant::SceneVersion != "3") {
      if (effects) effects->ShowNewBestEff();
    }
  }
  const bool newBest = Player::IsNewBestStatus();
  if (groupNewBest) groupNewBest->SetActive(newBest);
  if (groupNormal) groupNormal->SetActive(!newBest);
  if (groupBest) {
    if (Node* newBg = groupBest->Find("newBg")) newBg->SetActive(newBest);
  }
  UpdateScores(showEff, switchedOnNow, s, shownBest);

  const int level = Blocks::UpdateLevelByScore(s);
  if (level > _oldLevel) {
    if (textLevel) textLevel->SetText(LevelCaption(level));
    _oldLevel = level;
    CurrentGameStatus().CurrentLevel = level;
    if (showEff) ReportLevel(level);
  }
  UpdateProgress(showEff, s);
}

void ScoreGroup::UpdateScores(bool showEff, bool switchedOnNow, int score, int shownBest) {
  if (!showEff) {
    if (textNormal) textNormal->SetText(std::to_string(score));
    if (textNewBest) textNewBest->SetText(std::to_string(score));
    if (textBest) textBest->SetText(std::to_string(shownBest));
    UpdateFlagPos();
    return;
  }
  const bool sceneThree = Constant::SceneVersion == "3";
  if (!Player::IsNewBestStatus()) {
    if (textNormal) NumChange(*textNormal, score, kCountTime);
    if (!sceneThree) Pop(textNormal);
    return;
  }
  CurrentGameStatus().IsFirstGetBestScorePreGame = false;
  // The new-best score takes over from where the normal one stands: it last
  // counted before this game, so its own text is stale.
  if (switchedOnNow && textNewBest && textNormal) textNewBest->SetText(textNormal->Text());
  if (textNewBest) NumChange(*textNewBest, score, kCountTime);
  if (textBest) NumChange(*textBest, score, kCountTime, [this] { UpdateFlagPos(); });
  if (switchedOnNow && sceneThree) {
    ShowNewBestBurst();
  } else if (!sceneThree) {
    Pop(textNewBest);
  }
}

void ScoreGroup::ShowNewBestBurst() {
  Node& self = GetNode();
  if (Node* bgEff = groupNewBest ? groupNewBest->Find("bgEff") : nullptr) {
    bgEff->SetActive(true);
    // A burst from an earlier game faded out: start this one fully visible.
    if (auto* fade = bgEff->GetComponent<CanvasGroup>()) fade->alpha = 1.0f;
    for (auto [name, turn] : {std::pair{"light1", -kLightTurn}, std::pair{"light2", kLightTurn}}) {
      if (Node* light = bgEff->Find(name)) Tweens::Rotate(*light, turn, kLightTurnTime)->SetEase(Ease::Linear).SetRelative();
    }
    Tweens::Fade(*bgEff, 0.0f, kBurstFadeTime)->SetDelay(kBurstFadeDelay).OnComplete([bgEff] { bgEff->SetActive(false); });
  }
  Pop(textNewBest);
  if (Node* sparkle = textNewBest ? textNewBest->GetNode().Find("eff") : nullptr) {
    sparkle->SetActive(true);
    Delay::Run([sparkle] { sparkle->SetActive(false); }, kSparkleTime, sparkle);
  }
  Delay::Run([] { ManagerAudio::PlaySound(kNewBestSound); }, kNewBestSoundDelay, &self);
  if (effects) effects->ShowManEffByName(kNewBestManAnim);
}

void ScoreGroup::CountProgress(int to, float time, int of, std::function<void()> then) {
  Label* label = textProgress;
  const auto show = [this, label, of] {
    const int v = LabelNumber(*label);
    label->SetText(std::to_string(v) + "/" + std::to_string(of));
    SetBar(Share(v, of));
  };
  if (LabelNumber(*label) == to) {
    // A count to what is shown never runs: show where it would have ended.
    show();
    if (then) then();
    return;
  }
  NumChange(*label, to, time, show, false, std::move(then));
}

void ScoreGroup::UpdateProgress(bool showEff, int score) {
  if (!barProgress || !textProgress) return;
  int target = Blocks::GetNextLevelScore();
  int points = score;
  if (Constant::LevelProgressVersion == "1") {
    target -= Blocks::GetCurLevelScore();
    points -= Blocks::GetCurLevelScore();
  }
  if (showEff && (points < 1 || points <= target)) {
    const int shown = LabelNumber(*textProgress);
    textProgress->SetText(std::to_string(shown));
    if (points < shown) {
      // A level was passed: run up to the finished level's size, then start
      // again from 0 towards the new target.
      const int finished = Blocks::GetCurLevelScore() - Blocks::GetLevelScoreByLevel(Blocks::CurLevel() - 1);
      CountProgress(finished, kHalfCount, finished, [this, target, points] {
        textProgress->SetText("0/" + std::to_string(target));
        CountProgress(points, kHalfCount, target);
      });
    } else {
      CountProgress(points, kCountTime, target);
    }
    return;
  }
  if (points > 0 && target < points) {
    SetBar(1.0f);
    textProgress->SetText(std::to_string(target) + "/" + std::to_string(target));
  } else {
    SetBar(Share(points, target));
    textProgress->SetText(std::to_string(points) + "/" + std::to_string(target));
  }
  CheckBarProgress();
}

}  // namespace gemglide

#include "presentation/ScoreGroup.h"

#include <algorithm>
#include <map>
#include <string>

#include "board/Blocks.h"
#include "board/GameCounters.h"
#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "presentation/NumChange.h"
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
constexpr float kPanelWidth = 900.0f;
constexpr float kBarWidth = 600.0f;
constexpr float kBarHeight = 22.0f;
constexpr float kBarHeightSceneThree = 40.0f;
constexpr int kScoreFont = 96;
constexpr int kSmallFont = 40;
constexpr int kTwoDigits = 10;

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

// The level milestones that attribution analytics hear about, once each.
void ReportLevel(int level) {
  static const std::map<int, bool AFData::*> kFlags = {{2, &AFData::level_2}, {3, &AFData::level_3},
                                                       {4, &AFData::level_4}, {5, &AFData::level_5},
                                                       {6, &AFData::level_6}, {8, &AFData::level_8}};
  const auto it = kFlags.find(level);
  if (it != kFlags.end()) SendAFOnce(it->second, "level_" + std::to_string(level));
}

}  // namespace

std::shared_ptr<Node> ScoreGroup::MakePanel() {
  std::shared_ptr<Node> panel = Node::Create("scoreGroup");
  panel->size = {kPanelWidth, 260.0f};
  ScoreGroup& group = panel->AddComponent<ScoreGroup>();
  group.groupNormal = &panel->AddChild("groupNormal");
  group.groupNewBest = &panel->AddChild("groupNewBest");
  group.groupBest = &panel->AddChild("groupBest");
  group.textNormal = &AddLabel(*group.groupNormal, "textNormal", kScoreFont, {0, 40});
  group.textNewBest = &AddLabel(*group.groupNewBest, "textNewBest", kScoreFont, {0, 40});
  group.textNewBest->color = Color::FromBytes(255, 214, 64);
  group.groupNewBest->SetActive(false);
  group.textBest = &AddLabel(*group.groupBest, "textBest", kSmallFont, {kPanelWidth / 3, 110});
  Node& newBg = group.groupBest->AddChild("newBg");
  newBg.AddChild("newFlag");
  newBg.SetActive(false);
  group.groupBest->AddChild("flag");
  group.textLevel = &AddLabel(*panel, "textLevel", kSmallFont, {-kPanelWidth / 3, 110});
  group.textLevel->SetText(LevelCaption(1));
  Node& barBack = panel->AddChild("barBack");
  barBack.position = {0, -60};
  barBack.size = {kBarWidth, kBarHeight};
  barBack.AddComponent<Image>().color = Color::FromBytes(40, 40, 70);
  group.barProgress = &barBack.AddChild("barProgress");
  group.barProgress->pivot = {0.0f, 0.5f};
  group.barProgress->position = {-kBarWidth / 2, 0};
  group.barProgress->size = {0, kBarHeight};
  group.barProgress->AddComponent<Image>().color = Color::FromBytes(80, 200, 255);
  group.textProgress = &AddLabel(*panel, "textProgress", kSmallFont, {0, -110});
  group.textProgress->SetText("0/0");
  return panel;
}

void ScoreGroup::Start() {
  if (textLevel) textLevel->SetText(LevelCaption(_oldLevel));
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
  const float height = Constant::SceneVersion == "3" ? kBarHeightSceneThree : kBarHeight;
  barProgress->size = {std::clamp(share, 0.0f, 1.0f) * barProgress->Parent()->size.x, height};
  CheckBarProgress();
}

void ScoreGroup::CheckBarProgress() {
  if (Constant::SceneVersion == "3" && barProgress && barProgress->size.x < kBarMinWidth) barProgress->size.x = kBarMinWidth;
}

void ScoreGroup::UpdateScoreUi(bool showEff) {
  const int s = Player::GetCurScore();
  const int b = Player::GetBestScore();
  const int shownBest = std::max(b, s);
  if (s > b && !Player::IsNewBestStatus() && s >= kNewBestFrom) {
    Player::NewBestStatus();
    if (Constant::SceneVersion != "3") {
      if (EffectController* eff = Constant::EffCtrlScript) eff->ShowNewBestEff();
    }
  }
  const bool newBest = Player::IsNewBestStatus();
  if (groupNewBest) groupNewBest->SetActive(newBest);
  if (groupNormal) groupNormal->SetActive(!newBest);
  if (groupBest) {
    if (Node* newBg = groupBest->Find("newBg")) newBg->SetActive(newBest);
  }

  if (showEff) {
    if (newBest) {
      CurrentGameStatus().IsFirstGetBestScorePreGame = false;
      if (textNewBest) NumChange(*textNewBest, s, kCountTime);
      if (textBest) NumChange(*textBest, s, kCountTime);
      if (Constant::SceneVersion != "3") Pop(textNewBest);
    } else {
      if (textNormal) NumChange(*textNormal, s, kCountTime);
      if (Constant::SceneVersion != "3") Pop(textNormal);
    }
  } else {
    if (textNormal) textNormal->SetText(std::to_string(s));
    if (textNewBest) textNewBest->SetText(std::to_string(s));
    if (textBest) textBest->SetText(std::to_string(shownBest));
  }

  const int level = Blocks::UpdateLevelByScore(s);
  if (level > _oldLevel) {
    if (textLevel) textLevel->SetText(LevelCaption(level));
    _oldLevel = level;
    CurrentGameStatus().CurrentLevel = level;
    if (showEff) ReportLevel(level);
  }
  UpdateProgress(showEff, s);
}

void ScoreGroup::UpdateProgress(bool showEff, int score) {
  if (!barProgress || !textProgress) return;
  int target = Blocks::GetNextLevelScore();
  int points = score;
  if (Constant::LevelProgressVersion == "1") {
    target -= Blocks::GetCurLevelScore();
    points -= Blocks::GetCurLevelScore();
  }
  const auto share = [](int v, int of) { return of > 0 ? static_cast<float>(v) / static_cast<float>(of) : 0.0f; };
  if (showEff && (points < 1 || points <= target)) {
    const std::string text = textProgress->Text();
    const int shown = std::atoi(text.substr(0, text.find('/')).c_str());
    textProgress->SetText(std::to_string(shown));
    Label* label = textProgress;
    if (points < shown) {
      // A level was passed: run up to the finished level's size, then start
      // again from 0 towards the new target.
      const int finished = Blocks::GetCurLevelScore() - Blocks::GetLevelScoreByLevel(Blocks::CurLevel() - 1);
      NumChange(
          *label, finished, kHalfCount,
          [this, label, finished, share] {
            const int v = LabelNumber(*label);
            label->SetText(std::to_string(v) + "/" + std::to_string(finished));
            SetBar(share(v, finished));
          },
          false,
          [this, label, target, points, share] {
            label->SetText("0");
            NumChange(*label, points, kHalfCount, [this, label, target, share] {
              const int v = LabelNumber(*label);
              label->SetText(std::to_string(v) + "/" + std::to_string(target));
              SetBar(share(v, target));
            });
          });
    } else {
      NumChange(*label, points, kCountTime, [this, label, target, share] {
        const int v = LabelNumber(*label);
        label->SetText(std::to_string(v) + "/" + std::to_string(target));
        SetBar(share(v, target));
      });
    }
    return;
  }
  if (points > 0 && target < points) {
    SetBar(1.0f);
    textProgress->SetText(std::to_string(target) + "/" + std::to_string(target));
  } else {
    SetBar(share(points, target));
    textProgress->SetText(std::to_string(points) + "/" + std::to_string(target));
  }
}

}  // namespace gemglide

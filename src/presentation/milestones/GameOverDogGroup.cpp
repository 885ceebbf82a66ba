/*
 * Plays the earned stars one after another and shows at most one caption. SetText and ShowStarEff
 * both look the parts up first, so either may be called first on a fresh copy. The later stars and
 * the end callback run on separate delays counted from the same ShowStarEff call.
 */
#include "presentation/milestones/GameOverDogGroup.h"

#include <algorithm>

#include "data/Constant.h"
#include "engine/Delay.h"
#include "engine/Node.h"
#include "engine/Skeleton.h"
#include "presentation/milestones/MilestonePrefabs.h"

namespace gemglide {

namespace {
constexpr int kSecondStar = 2;
constexpr int kThirdStar = 3;
}  // namespace

std::shared_ptr<Node> GameOverDogGroup::MakeTemplate() {
  auto root = MilestonePrefabs::MakeStarRow();
  root->AddComponent<GameOverDogGroup>();
  return root;
}

void GameOverDogGroup::FindParts() {
  Node& node = GetNode();
  starEff = node.Find("star1");
  _starEff2 = node.Find("star2");
  _starEff3 = node.Find("star3");
  textNormal1 = node.Find("textNormal1");
  textNewBest1 = node.Find("textNewBest1");
}

void GameOverDogGroup::SetText(const std::string& textType) {
  FindParts();
  if (textNormal1) textNormal1->SetActive(false);
  if (textNewBest1) textNewBest1->SetActive(false);
  // Both captions are already hidden here, so the other looks show none.
  if (Constant::SceneVersion != "1" && Constant::SceneVersion != "2") return;
  if (textType == "normal" && textNormal1) textNormal1->SetActive(true);
  if (textType == "newBest" && textNewBest1) textNewBest1->SetActive(true);
}

void GameOverDogGroup::PlayStar(Node* star) {
  if (!star) return;
  if (auto* anim = star->GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, StarAnim, false);
}

void GameOverDogGroup::ShowStarEff(int starNum) {
  FindParts();
  Node* self = &GetNode();
  PlayStar(starEff);
  if (starNum >= kSecondStar) Delay::Run([this] { PlayStar(_starEff2); }, StarStep, self);
  if (starNum >= kThirdStar) Delay::Run([this] { PlayStar(_starEff3); }, 2 * StarStep, self);
  // Three stars give 2 * 0.3 + 0.01 = 0.61 s, just after the last star starts. The callback is
  // read when the delay fires, so it may be set after ShowStarEff; max keeps the wait positive for
  // zero stars.
  Delay::Run(
      [this] {
        if (_endCallback) _endCallback();
      },
      static_cast<float>(std::max(starNum - 1, 0)) * StarStep + EndSettle, self);
}

}  // namespace gemglide

/*
 * Runs the mascot as a chain on track 0: each completed animation starts the next idle one, so a
 * reaction simply replaces the current animation and idling resumes afterwards. While _isDoing is
 * set, new reactions are dropped.
 */
#include "presentation/milestones/Man.h"

#include "engine/Node.h"
#include "engine/Skeleton.h"

namespace gemglide {

namespace {

constexpr int kIdleFirst = 2;
constexpr int kIdleLast = 3;
constexpr int kIdleLong = 4;
constexpr const char* kIdlePrefix = "daiji";
constexpr const char* kExcited = "xinfen1";

}  // namespace

SkeletonAnimation* Man::Skeleton() const { return GetNode().GetComponent<SkeletonAnimation>(); }

void Man::StartShow() {
  SkeletonAnimation* skeleton = Skeleton();
  if (!skeleton) return;
  skeleton->decorative = true;
  skeleton->onComplete = [this](const TrackEntry& entry) {
    if (entry.animation.empty()) return;
    if (entry.animation == kExcited) _isDoing = false;
    StartIdle();
  };
  StartIdle();
}

void Man::StartIdle() {
  SkeletonAnimation* skeleton = Skeleton();
  if (!skeleton) return;
  _daijiCount += 1;
  int n = std::uniform_int_distribution<int>(kIdleFirst, kIdleLast)(_rng);
  // The count is not reset, so the long idle plays once, on the tenth start.
  if (_daijiCount == LongIdleAt) n = kIdleLong;
  skeleton->SetAnimation(0, kIdlePrefix + std::to_string(n), false);
}

void Man::ShowAnimByName(const std::string& name) {
  if (_isDoing) return;
  if (SkeletonAnimation* skeleton = Skeleton()) skeleton->SetAnimation(0, name, false);
}

void Man::ShowXingFen() {
  if (_isDoing) return;
  ShowAnimByName(kExcited);
  // Set after the call, because ShowAnimByName returns early while the flag is up.
  _isDoing = true;
}


}  // namespace gemglide

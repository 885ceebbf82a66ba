/*
 * Keeps one stored flag in step with DecorativeLoops: InitData applies the saved value, and
 * SetReduceMotion saves the new one before applying it.
 */
#include "presentation/MotionSetting.h"

#include "engine/DecorativeLoops.h"
#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"

namespace gemglide {

namespace {
constexpr const char* kOn = "on";
constexpr const char* kOff = "off";
}  // namespace

void MotionSetting::InitData() { DecorativeLoops::SetReduceMotion(GetReduceMotion()); }

// Stored text other than "on" reads as false.
bool MotionSetting::GetReduceMotion() { return ManagerLocalData::GetStringData(StoreKey::ReduceMotion) == kOn; }

void MotionSetting::SetReduceMotion(bool on) {
  ManagerLocalData::SetStringData(StoreKey::ReduceMotion, on ? kOn : kOff);
  ManagerLocalData::SaveData();
  DecorativeLoops::SetReduceMotion(on);
}

}  // namespace gemglide

/*
 * Reads and writes the preview's stored switch; any value other than "off" counts as on, and Set
 * saves the store at once.
 */
#include "presentation/preview/PreviewSetting.h"

#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"

namespace gemglide {

namespace {
constexpr const char* kOn = "on";
constexpr const char* kOff = "off";
}  // namespace

bool PreviewSetting::IsOn() { return ManagerLocalData::GetStringData(StoreKey::DragPreview) != kOff; }

void PreviewSetting::Set(bool on) {
  ManagerLocalData::SetStringData(StoreKey::DragPreview, on ? kOn : kOff);
  ManagerLocalData::SaveData();
}

}  // namespace gemglide

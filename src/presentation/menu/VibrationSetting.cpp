/*
 * Keeps the vibration setting as a string in local data and squares it with the platform's flag;
 * Apply stores its outcome before returning it.
 */
#include "presentation/menu/VibrationSetting.h"

#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"

namespace gemglide {

std::string VibrationSetting::Apply(const std::string& platformSwitchFlag) {
  const std::size_t bar = platformSwitchFlag.find('|');
  // Without a bar the flag is empty and so not "off": "id|off" hides the controls, a bare "off"
  // does not.
  const std::string flag = bar == std::string::npos ? "" : platformSwitchFlag.substr(bar + 1);
  if (flag == Off) {
    Set(DontShow);
  } else if (Get() == DontShow) {
    Set(On);
  }
  if (Get().empty()) Set(On);
  return Get();
}

std::string VibrationSetting::Get() {
  return ManagerLocalData::HaveData(StoreKey::VibrateSwitch) ? ManagerLocalData::GetStringData(StoreKey::VibrateSwitch)
                                                              : "";
}

void VibrationSetting::Set(const std::string& value) { ManagerLocalData::SetStringData(StoreKey::VibrateSwitch, value); }

}  // namespace gemglide

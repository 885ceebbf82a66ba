/*
 * Sends one-time events, keeping a stored flag for each so that it isn't sent again; the flags
 * load on first use.
 */
#include "profile/AFData.h"

#include <memory>

#include "data/Constant.h"
#include "profile/ManagerLocalData.h"
#include "profile/Statistics.h"

namespace gemglide {

namespace {

constexpr const char* kKey = "AF";

}  // namespace

void LoadAFData() {
  Constant::AFData = std::make_shared<AFData>(ManagerLocalData::GetTableData<AFData>(kKey).value_or(AFData{}));
}

AFData& CurrentAFData() {
  if (!Constant::AFData) LoadAFData();
  return *Constant::AFData;
}

// The member pointer picks which flag guards the event; the whole set is stored after each first
// send.
void SendAFOnce(bool AFData::*flag, const std::string& eventName) {
  AFData& flags = CurrentAFData();
  if (flags.*flag) return;
  Statistics::SendAF(eventName);
  flags.*flag = true;
  ManagerLocalData::SetTableData(kKey, flags);
}

}  // namespace gemglide

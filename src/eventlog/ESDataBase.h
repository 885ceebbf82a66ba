// ESDataBase: builds the event-log records — a game record for a named play
// event, an ad record from an ad event's JSON, the daily base record — and
// caches the device facts they carry. Facts the native side does not give
// are null in the records. The attribution data (JSON kept in the store
// under "AppsFlyerConversionData") is merged member by member.
//
// Static state, reset with ResetState(); the records are refreshed on the
// worker and on the caller of the base record, so the cache has a lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "eventlog/NativeSource.h"

namespace gemglide {

class ESDataBase {
 public:
  static constexpr const char* NativePluginClass = "h5adapter.CCNativeAPIProxy";
  static constexpr const char* AppPlatform = "android";
  static constexpr const char* NoNetwork = "no_netwrok";  // the collector expects this spelling
  static constexpr const char* Connected = "connected";

  static nlohmann::json GenerateData(const std::string& h5Action, const nlohmann::json& content);
  // Throws std::invalid_argument when jsonData is not a JSON object.
  static nlohmann::json GenerateAdData(const std::string& jsonData, const std::string& adChance,
                                       bool isBannerReturn);
  static nlohmann::json GenerateBaseData();
  // Refreshes, in order: time stamp, IP, attribution data, Wi-Fi, network
  // status, login day.
  static void UpdateBaseData();

  static std::optional<nlohmann::json> GetNativeData();
  static std::optional<nlohmann::json> GetAppsFlyerData();
  static void SetAppsFlyerData(const std::string& conversionData);
  static std::optional<std::string> GetAppsFlyerDataByKey(const std::string& key);
  static bool GetWifiEnabled();
  static std::string GetAdId();
  static std::string GetUUID() { return GetAdId(); }
  static std::string GetIp();
  static std::int64_t GetNativeTimeStamp();
  static std::string GetNetworkStatus();
  static int GetLoginDay();
  // "+8", "-5", "+0": the local UTC offset in whole hours.
  static std::string TimeZoneText();
  // Milliseconds from 1970-01-01 00:00 UTC seen on the local clock to now.
  static std::int64_t MillisSince1970();

  static void SetNativeSource(std::shared_ptr<NativeSource> source);
  // Where the login day comes from (the profile's count after adding
  // today); answers 0 until set.
  static void SetLoginDaySource(std::function<int()> source);
  static void ResetState();
};

}  // namespace gemglide

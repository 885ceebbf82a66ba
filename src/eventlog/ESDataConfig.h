// ESDataConfig: the fixed configuration of the event log — its two record
// kinds and, per kind, the queue file, slot size, slot count and batch
// limits — and the deployment settings in use (EventLogSettings).
#pragma once

#include <string>

#include "eventlog/EventLogSettings.h"

namespace gemglide {

class ESDataConfig {
 public:
  static constexpr const char* esTypeGame = "game";
  static constexpr const char* esTypeAd = "ad";
  static constexpr int _esRecordSize = 20480;
  static constexpr int _esAdRecordSize = 20480;
  static constexpr int _esRecordMaxCount = 100;
  static constexpr int _esAdRecordMaxCount = 100;
  static constexpr int _esMaxSendCount = 20;
  static constexpr int _esAdMaxSendCount = 20;
  static constexpr int _esMinSendCount = 3;
  static constexpr int _esAdMinSendCount = 10;
  static constexpr const char* AppsFlyerConversionDataKey = "AppsFlyerConversionData";

  static std::string GetESFileName(const std::string& esType);
  static int GetESRecordSize(const std::string& esType);
  static int GetESRecordMaxCount(const std::string& esType);
  static int GetESMaxSendCount(const std::string& esType);
  static int GetESMinSendCount(const std::string& esType);

  // The settings in use: from the environment until start-up sets them
  // (EventLogSettings::Load for the data folder).
  static const EventLogSettings& Settings();
  static void SetSettings(EventLogSettings settings);
  static std::string GetESSigKey() { return Settings().sigKey; }
  static std::string GetESHashKey() { return Settings().hashKey; }
  static std::string GetESUri() { return Settings().collectorUrl; }

  static void ResetState();
};

}  // namespace gemglide

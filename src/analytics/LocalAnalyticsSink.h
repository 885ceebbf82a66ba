// LocalAnalyticsSink: where the analytics services' events go in this build —
// one JSON object per line in "analytics.jsonl", in the data folder unless
// the settings name another, capped in size and rotated (RotatingFile).
//
// Each line is {"sdk": "game" | "service", "event": name, "time": UTC
// milliseconds, ...the event's own fields}. Sending only queues the line: a
// thread of the sink's own writes it (AsyncLineWriter), so a slow or full
// disk never holds up the game, and a file that cannot be written is
// reported once in the log. Opening is the general service's start-up
// check: a folder where the file cannot be created fails it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/AsyncLineWriter.h"
#include "data/LineStorage.h"

namespace gemglide {

struct AnalyticsFileSettings {
  static constexpr std::uintmax_t DefaultMaxBytes = 1024 * 1024;
  static constexpr int DefaultKeep = 3;

  std::filesystem::path folder;
  std::uintmax_t maxBytes = DefaultMaxBytes;  // per file
  int keep = DefaultKeep;                     // older files kept (analytics.1.jsonl ...)
};

class LocalAnalyticsSink {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  // A sink on folder/analytics.jsonl; null, with the reason in error, when
  // the file cannot be created there.
  static std::shared_ptr<LocalAnalyticsSink> Open(const AnalyticsFileSettings& settings, std::string& error);
  // A sink on any storage (tests, benchmarks); `what` names it in the log.
  LocalAnalyticsSink(std::unique_ptr<LineStorage> storage, std::string what, std::string path = "");

  // Queues one event: {"sdk": sdk, "event": name, "time": ..., ...fields}.
  void Send(const std::string& sdk, const std::string& name, const nlohmann::json& fields = nlohmann::json::object());
  // Waits until every event sent so far has been written (or dropped).
  void Flush();
  const std::string& Path() const { return _path; }
  const AsyncLineWriter& Writer() const { return _writer; }

 private:
  std::string _path;
  AsyncLineWriter _writer;
};

}  // namespace gemglide

// LocalAnalyticsSink: where analytics events go in this build — one JSON
// object per line in a file in the data folder ("analytics.jsonl").
//
// Opening the sink is the analytics service's start-up dependency check:
// when the file cannot be opened, analytics is off for the run. Writes are
// serialised, so any thread may send.
#pragma once

#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

class LocalAnalyticsSink {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  // Opens (appending) dataDir/analytics.jsonl; null with error when it cannot.
  static std::shared_ptr<LocalAnalyticsSink> Open(const std::string& dataDir, std::string& error);

  // Writes one event: {"sdk": sdk, "event": name, ...fields}.
  void Send(const std::string& sdk, const std::string& name, const nlohmann::json& fields = nlohmann::json::object());
  const std::string& Path() const { return _path; }

 private:
  std::mutex _mutex;
  std::ofstream _out;
  std::string _path;
};

}  // namespace gemglide

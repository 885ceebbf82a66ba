/*
 * Open hands out a sink only once its file is open for appending, and Send then writes each event
 * as one JSON line, under a mutex and flushed at once.
 */
#include "shell/LocalAnalyticsSink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "data/Tools.h"

namespace gemglide {

std::shared_ptr<LocalAnalyticsSink> LocalAnalyticsSink::Open(const std::string& dataDir, std::string& error) {
  if (dataDir.empty()) {
    error = "no data folder for the analytics file";
    return nullptr;
  }
  auto sink = std::make_shared<LocalAnalyticsSink>();
  sink->_path = (std::filesystem::path(dataDir) / FileName).string();
  sink->_out.open(sink->_path, std::ios::app);
  if (!sink->_out) {
    error = "cannot open " + sink->_path + ": " + std::strerror(errno);
    return nullptr;
  }
  return sink;
}

void LocalAnalyticsSink::Send(const std::string& sdk, const std::string& name, const nlohmann::json& fields) {
  nlohmann::json line = fields.is_object() ? fields : nlohmann::json::object();
  // These keys are set after the caller's fields are copied, so a field named "time" is
  // overwritten; fields that are not an object are dropped, and the event still goes out.
  line["sdk"] = sdk;
  line["event"] = name;
  line["time"] = Tools::GetCurrentTimeMillis();
  std::lock_guard<std::mutex> lock(_mutex);
  _out << line.dump() << '\n';
  _out.flush();
}

}  // namespace gemglide

/*
 * Turns events into JSON lines and queues them on the sink's writer. Open first proves that the
 * file can be opened for appending, then builds a sink over a rotating file with the same folder
 * and name.
 */
#include "analytics/LocalAnalyticsSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/RotatingFile.h"
#include "data/Tools.h"

namespace gemglide {

std::shared_ptr<LocalAnalyticsSink> LocalAnalyticsSink::Open(const AnalyticsFileSettings& settings, std::string& error) {
  if (settings.folder.empty()) {
    error = "no folder for the analytics file";
    return nullptr;
  }
  RotatingFileSettings file;
  file.folder = settings.folder;
  file.name = FileName;
  file.maxBytes = settings.maxBytes;
  file.keep = settings.keep;
  const std::filesystem::path path = settings.folder / FileName;
  // The check: the file can be created (or appended to) there.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  // O_CREAT without O_TRUNC keeps the lines of earlier runs. The descriptor serves only this check
  // and is closed again.
  if (fd < 0) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  ::close(fd);
  return std::make_shared<LocalAnalyticsSink>(std::make_unique<RotatingFile>(file), "analytics file " + path.string(),
                                              path.string());
}

LocalAnalyticsSink::LocalAnalyticsSink(std::unique_ptr<LineStorage> storage, std::string what, std::string path)
    : _path(std::move(path)), _writer(std::move(storage), std::move(what)) {}

void LocalAnalyticsSink::Send(const std::string& sdk, const std::string& name, const nlohmann::json& fields) {
  // The sink's three keys are set after this copy, so they replace event fields of the same name.
  // Fields that are not an object are left out.
  nlohmann::json line = fields.is_object() ? fields : nlohmann::json::object();
  line["sdk"] = sdk;
  line["event"] = name;
  line["time"] = Tools::GetCurrentTimeMillis();
  // dump() without an indent escapes newlines inside strings, which keeps each event on one line.
  _writer.Append(line.dump());
}

void LocalAnalyticsSink::Flush() { _writer.Flush(); }

}  // namespace gemglide

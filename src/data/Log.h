// Log: the game's message log. Every message has a fixed tag (ending in a run
// of dashes, e.g. "PlatformBridge-------") and its parts, each followed by a
// tab.
//
// The console (standard error) shows warnings and errors, and information
// too when the log is verbose; the log file, once opened, gets every message
// with its local time, and is rotated so that it never grows without bound.
// Tests install a sink of their own instead, which hears every message.
// Background threads log too; messages are written whole, one at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace gemglide {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;
  static constexpr const char* FileName = "gemglide.log";
  static constexpr std::uintmax_t FileMaxBytes = 1024 * 1024;
  static constexpr int FileKeep = 3;

  template <typename... Parts>
  static void Info(const std::string& tag, const Parts&... parts) {
    Write(LogLevel::Info, tag, Join(parts...));
  }
  template <typename... Parts>
  static void Warning(const std::string& tag, const Parts&... parts) {
    Write(LogLevel::Warning, tag, Join(parts...));
  }
  template <typename... Parts>
  static void Error(const std::string& tag, const Parts&... parts) {
    Write(LogLevel::Error, tag, Join(parts...));
  }

  // nullptr restores the console and the file.
  static void SetSink(Sink sink);
  // Information on the console too.
  static void SetVerbose(bool verbose);
  // From now on every message also goes to folder/gemglide.log (rotated to
  // gemglide.1.log ... at maxBytes); false, with the reason, when the file
  // cannot be opened.
  static bool OpenFile(const std::filesystem::path& folder, std::string& error, std::uintmax_t maxBytes = FileMaxBytes,
                       int keep = FileKeep);
  static void CloseFile();
  static void Write(LogLevel level, const std::string& tag, const std::string& text);

  template <typename... Parts>
  static std::string Join(const Parts&... parts) {
    std::ostringstream out;
    ((out << parts << '\t'), ...);
    return out.str();
  }
};

}  // namespace gemglide

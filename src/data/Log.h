// Log: the game's message log. Every message has a fixed tag (ending in a run
// of dashes, e.g. "PlatformBridge-------") and its parts, each followed by a
// tab. Messages go to a sink that the program chooses (standard error by
// default); tests install their own sink to read what was logged.
#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace gemglide {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;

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

  // nullptr restores the standard-error sink.
  static void SetSink(Sink sink);
  static void Write(LogLevel level, const std::string& tag, const std::string& text);

  template <typename... Parts>
  static std::string Join(const Parts&... parts) {
    std::ostringstream out;
    ((out << parts << '\t'), ...);
    return out.str();
  }
};

}  // namespace gemglide

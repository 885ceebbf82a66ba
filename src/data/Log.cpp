#include "data/Log.h"
#include "data/ProcessState.h"

#include <iostream>
#include <mutex>

namespace gemglide {

namespace {

struct LogState {
  std::mutex mutex;  // background threads log too
  Log::Sink sink;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}

}  // namespace

void Log::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().sink = std::move(sink);
}

void Log::Write(LogLevel level, const std::string& tag, const std::string& text) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.sink) {
    state.sink(level, tag, text);
    return;
  }
  std::cerr << LevelName(level) << ' ' << tag << ' ' << text << '\n';
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Log", [] {
  Log::SetSink(nullptr);
});

}  // namespace gemglide

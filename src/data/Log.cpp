/*
 * Routes each message to the installed sink alone, or else to the console and the open log file.
 * The setters and Write share one state object under one mutex. Write holds it from choosing the
 * route to the last output.
 */
#include "data/Log.h"
#include "data/ProcessState.h"

#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>

#include "data/RotatingFile.h"

namespace gemglide {

namespace {

struct LogState {
  std::mutex mutex;  // background threads log too
  Log::Sink sink;
  bool verbose = false;
  std::unique_ptr<RotatingFile> file;
  bool fileFailed = false;  // reported once on the console
};

// Built on first use, so a call made during another file's static initialisation finds it ready.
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

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills a caller-owned struct, which matters because OpenFile calls this before it takes the
  // lock.
  localtime_r(&now, &local);
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? text : "";
}

}  // namespace

void Log::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().sink = std::move(sink);
}

void Log::SetVerbose(bool verbose) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().verbose = verbose;
}

// The new file is opened and written to before the lock is taken, so on failure any earlier file
// stays in use.
bool Log::OpenFile(const std::filesystem::path& folder, std::string& error, std::uintmax_t maxBytes, int keep) {
  auto file = std::make_unique<RotatingFile>(RotatingFileSettings{folder, FileName, maxBytes, keep});
  // A first line marks where this run begins, and proves the file can be written.
  if (!file->Write(LocalTime() + " info Log------- log opened\n", error)) return false;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().file = std::move(file);
  State().fileFailed = false;
  return true;
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().file.reset();
}

void Log::Write(LogLevel level, const std::string& tag, const std::string& text) {
  LogState& state = State();
  // The mutex is not recursive and stays held while the sink runs, so a sink must not call back
  // into Log.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.sink) {
    state.sink(level, tag, text);
    return;
  }
  if (level != LogLevel::Info || state.verbose) std::cerr << LevelName(level) << ' ' << tag << ' ' << text << '\n';
  if (!state.file) return;
  std::string error;
  if (state.file->Write(LocalTime() + ' ' + LevelName(level) + ' ' + tag + ' ' + text + '\n', error)) {
    // A success re-arms the report: after fail, fail, success, fail, the console shows two
    // warnings.
    state.fileFailed = false;
  } else if (!state.fileFailed) {
    state.fileFailed = true;
    // Goes straight to the console, since calling Write here would lock the mutex twice.
    std::cerr << "warning Log------- " << error << '\n';
  }
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Log", [] {
  Log::SetSink(nullptr);
});

}  // namespace gemglide

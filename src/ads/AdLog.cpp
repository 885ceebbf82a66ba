/*
 * Builds a JSON record for each Write and hands it to one process-wide sink, directly on the main
 * thread or through a queued task from another; without a sink the record is dropped.
 */
#include "ads/AdLog.h"

#include "tasks/MainThreadTask.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

AdLog::Sink& CurrentSink() {
  static AdLog::Sink sink;
  return sink;
}

void Deliver(const nlohmann::json& fields) {
  if (const auto& sink = CurrentSink()) sink(fields);
}

}  // namespace

void AdLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void AdLog::Write(const std::string& op, const std::string& format, const std::string& purpose,
                  const nlohmann::json& extra) {
  nlohmann::json fields = {{"op", op}};
  if (!format.empty()) fields["format"] = format;
  if (!purpose.empty()) fields["purpose"] = purpose;
  // Added last, so an extra member named "op", "format" or "purpose" replaces the value set above.
  for (auto it = extra.begin(); it != extra.end(); ++it) fields[it.key()] = it.value();
  if (MainThreadTask::IsMainThread()) {
    Deliver(fields);
  } else {
    MainThreadTask::AddTask([fields] { Deliver(fields); }, false);
  }
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("AdLog", [] {
  AdLog::SetSink(nullptr);
});

}  // namespace gemglide

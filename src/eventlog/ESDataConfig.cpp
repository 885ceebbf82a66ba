/*
 * Picks a record kind's queue file, slot size and batch limits, and holds the process's one copy
 * of the deployment settings behind a mutex. The kind test has two outcomes: the ad kind takes the
 * ad values and any other string, an unknown one included, falls through to the game values. The
 * settings fill themselves on the first read unless they were set before, and a reset empties
 * them, so the next read fills them again.
 */
#include "eventlog/ESDataConfig.h"
#include "data/ProcessState.h"

#include <mutex>
#include <optional>

namespace gemglide {

namespace {
bool IsAd(const std::string& esType) { return esType == ESDataConfig::esTypeAd; }

struct SettingsState {
  std::mutex lock;
  std::optional<EventLogSettings> settings;
};
SettingsState& State() {
  static SettingsState state;
  return state;
}
}  // namespace

std::string ESDataConfig::GetESFileName(const std::string& esType) { return IsAd(esType) ? "es_ad.dat" : "es.dat"; }
int ESDataConfig::GetESRecordSize(const std::string& esType) { return IsAd(esType) ? _esAdRecordSize : _esRecordSize; }
int ESDataConfig::GetESRecordMaxCount(const std::string& esType) {
  return IsAd(esType) ? _esAdRecordMaxCount : _esRecordMaxCount;
}
int ESDataConfig::GetESMaxSendCount(const std::string& esType) {
  return IsAd(esType) ? _esAdMaxSendCount : _esMaxSendCount;
}
// WriteStep compares the stored record count with this: 3 game records or 10 ad records are enough
// to start an upload.
int ESDataConfig::GetESMinSendCount(const std::string& esType) {
  return IsAd(esType) ? _esAdMinSendCount : _esMinSendCount;
}

const EventLogSettings& ESDataConfig::Settings() {
  SettingsState& state = State();
  std::lock_guard<std::mutex> lock(state.lock);
  if (!state.settings) state.settings = EventLogSettings::WithEnvironment(EventLogSettings{});
  return *state.settings;
}

void ESDataConfig::SetSettings(EventLogSettings settings) {
  SettingsState& state = State();
  std::lock_guard<std::mutex> lock(state.lock);
  state.settings = std::move(settings);
}

void ESDataConfig::ResetState() {
  SettingsState& state = State();
  std::lock_guard<std::mutex> lock(state.lock);
  state.settings.reset();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ESDataConfig", [] {
  ESDataConfig::ResetState();
});

}  // namespace gemglide

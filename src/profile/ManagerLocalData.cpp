#include "profile/ManagerLocalData.h"

#include <set>

#include "data/Log.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

const char* const kTag = "ManagerLocalData-------";

struct StoreState {
  std::shared_ptr<PreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
  std::set<std::string> reportedKeys;  // bad records already logged
  std::function<void(bool)> flushListener;
};

StoreState& State() {
  static StoreState state;
  return state;
}

template <typename T>
std::optional<T> Read(const std::string& key) {
  const auto value = State().store->Get(key);
  if (!value) return std::nullopt;
  if (const T* typed = std::get_if<T>(&*value)) return *typed;
  return std::nullopt;
}

}  // namespace

bool ManagerLocalData::HaveData(const std::string& key) { return State().store->Has(key); }
int ManagerLocalData::GetIntData(const std::string& key) { return Read<int>(key).value_or(0); }
void ManagerLocalData::SetIntData(const std::string& key, int value) { State().store->Set(key, value); }
float ManagerLocalData::GetFloatData(const std::string& key) { return Read<float>(key).value_or(0.0f); }
void ManagerLocalData::SetFloatData(const std::string& key, float value) { State().store->Set(key, value); }
std::string ManagerLocalData::GetStringData(const std::string& key) { return Read<std::string>(key).value_or(""); }
void ManagerLocalData::SetStringData(const std::string& key, const std::string& value) {
  State().store->Set(key, value);
}
void ManagerLocalData::ClearData(const std::string& key) { State().store->Delete(key); }
bool ManagerLocalData::SaveData() {
  const bool ok = State().store->Flush();
  if (State().flushListener) State().flushListener(ok);
  return ok;
}

void ManagerLocalData::SetFlushListener(std::function<void(bool ok)> listener) {
  State().flushListener = std::move(listener);
}
void ManagerLocalData::DeleteAll() { State().store->DeleteAll(); }

void ManagerLocalData::SetStore(std::shared_ptr<PreferencesStore> store) {
  State().store = store ? std::move(store) : std::make_shared<MemoryPreferencesStore>();
}

PreferencesStore& ManagerLocalData::Store() { return *State().store; }

void ManagerLocalData::ResetState() { State() = StoreState{}; }

void ManagerLocalData::ReportBadRecord(const std::string& key, const std::string& why) {
  if (!State().reportedKeys.insert(key).second) return;
  Log::Warning(kTag, "stored value of \"" + key + "\" is not a valid record; reading it as no record", why);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ManagerLocalData", [] {
  ManagerLocalData::ResetState();
});

}  // namespace gemglide

/*
 * Passes typed reads and writes to the installed preferences store and keeps an undo log beside
 * it. A setter or ClearData maps the key to the current game slot, records the old value, and only
 * then touches the store. SettleTurn drops the log; SaveDataBeforeExit plays it back if a turn is
 * still open and then flushes. The store, the log, the slot and the listener share one static
 * state, so a change to any of them acts on every later call.
 */
#include "profile/ManagerLocalData.h"

#include <map>
#include <optional>
#include <set>

#include "data/Log.h"
#include "data/ProcessState.h"
#include "profile/StoreKeys.h"

namespace gemglide {

namespace {

const char* const kTag = "ManagerLocalData-------";

struct StoreState {
  std::shared_ptr<PreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
  std::set<std::string> reportedKeys;  // bad records already logged
  std::function<void(bool)> flushListener;
  // Since the last settled state: each written key's value before its first
  // write (nullopt: it was absent).
  std::map<std::string, std::optional<PreferenceValue>> settled;
  bool settledLost = false;  // DeleteAll: the settled state cannot be rebuilt
  bool turnOpen = false;
  std::string gameSlot;  // prefix of the game keys; "" for the normal game
};

StoreState& State() {
  static StoreState state;
  return state;
}

template <typename T>
std::optional<T> Read(const std::string& key) {
  const auto value = State().store->Get(key);
  if (!value) return std::nullopt;
  // get_if gives null when the variant holds another type, so an int read with GetFloatData falls
  // back to 0.0f instead of being converted.
  if (const T* typed = std::get_if<T>(&*value)) return *typed;
  return std::nullopt;
}

}  // namespace

std::string ManagerLocalData::StoredKey(const std::string& key) {
  const std::string& slot = State().gameSlot;
  if (slot.empty()) return key;
  // Keys outside this list, such as totals or settings, are shared by all slots and keep their
  // plain name.
  for (const char* gameKey : StoreKey::GameSlotKeys) {
    if (key == gameKey) return slot + key;
  }
  return key;
}

void ManagerLocalData::UseGameSlot(const std::string& prefix) { State().gameSlot = prefix; }
const std::string& ManagerLocalData::GameSlot() { return State().gameSlot; }

bool ManagerLocalData::HaveData(const std::string& key) { return State().store->Has(StoredKey(key)); }
int ManagerLocalData::GetIntData(const std::string& key) { return Read<int>(StoredKey(key)).value_or(0); }
void ManagerLocalData::SetIntData(const std::string& key, int value) {
  // Resolved once, so that the log and the write use the same name; a later change of slot cannot
  // misdirect a rollback.
  const std::string stored = StoredKey(key);
  RememberBeforeWrite(stored);
  State().store->Set(stored, value);
}
float ManagerLocalData::GetFloatData(const std::string& key) { return Read<float>(StoredKey(key)).value_or(0.0f); }
void ManagerLocalData::SetFloatData(const std::string& key, float value) {
  const std::string stored = StoredKey(key);
  RememberBeforeWrite(stored);
  State().store->Set(stored, value);
}
std::string ManagerLocalData::GetStringData(const std::string& key) {
  return Read<std::string>(StoredKey(key)).value_or("");
}
void ManagerLocalData::SetStringData(const std::string& key, const std::string& value) {
  const std::string stored = StoredKey(key);
  RememberBeforeWrite(stored);
  State().store->Set(stored, value);
}
void ManagerLocalData::ClearData(const std::string& key) {
  const std::string stored = StoredKey(key);
  RememberBeforeWrite(stored);
  State().store->Delete(stored);
}
bool ManagerLocalData::SaveData() {
  StoreState& state = State();
  // Outside a turn whatever the store holds is a settled state.
  if (!state.turnOpen) {
    // With a turn open the log must survive the flush: unsettled values may already be on disk,
    // and only the log can still restore the old ones.
    state.settled.clear();
    state.settledLost = false;
  }
  const bool ok = state.store->Flush();
  if (state.flushListener) state.flushListener(ok);
  return ok;
}

SaveProblem ManagerLocalData::LastSaveProblem() { return State().store->LastSaveProblem(); }

void ManagerLocalData::SetFlushListener(std::function<void(bool ok)> listener) {
  State().flushListener = std::move(listener);
}
void ManagerLocalData::DeleteAll() {
  // The erased values are not copied into the log, so a rollback from it would bring back just
  // some of the keys.
  State().settledLost = true;
  State().store->DeleteAll();
}

void ManagerLocalData::RememberBeforeWrite(const std::string& key) {
  StoreState& state = State();
  // Only the first write since the settled state counts. If a score goes from 100 to 120 and then
  // to 150 within a turn, the log keeps 100, and a rollback returns to that.
  if (state.settled.count(key) == 0) state.settled.emplace(key, state.store->Get(key));
}

void ManagerLocalData::BeginTurn() { State().turnOpen = true; }

void ManagerLocalData::SettleTurn() {
  StoreState& state = State();
  state.turnOpen = false;
  state.settled.clear();
  state.settledLost = false;
}

bool ManagerLocalData::TurnOpen() { return State().turnOpen; }

void ManagerLocalData::RollBackUnsettledTurn() {
  StoreState& state = State();
  if (!state.turnOpen) return;
  if (state.settledLost) {
    Log::Warning(kTag, "the store was erased during the unfinished turn; saving it as it stands");
  } else {
    Log::Info(kTag, "the game ends in the middle of a turn; the store keeps the last settled turn");
    for (const auto& [key, before] : state.settled) {
      if (before) {
        state.store->Set(key, *before);
      } else {
        // The key did not exist at the settled state, so it is removed; writing a zero or empty
        // value would make HaveData answer true.
        state.store->Delete(key);
      }
    }
  }
  // Closes the turn on both paths, so a second exit save finds nothing to take back.
  SettleTurn();
}

bool ManagerLocalData::SaveDataBeforeExit() {
  // Must come before the flush, or the half-finished turn would be what gets stored.
  RollBackUnsettledTurn();
  const bool ok = State().store->FlushBeforeClose();
  if (State().flushListener) State().flushListener(ok);
  return ok;
}

void ManagerLocalData::SetStore(std::shared_ptr<PreferencesStore> store) {
  StoreState& state = State();
  state.store = store ? std::move(store) : std::make_shared<MemoryPreferencesStore>();
  // The logged values belong to the former store and must not be written into the new one. The
  // slot, the listener and the set of reported keys stay as they are.
  state.settled.clear();
  state.settledLost = false;
  state.turnOpen = false;
}

PreferencesStore& ManagerLocalData::Store() { return *State().store; }

void ManagerLocalData::ResetState() { State() = StoreState{}; }

void ManagerLocalData::ReportBadRecord(const std::string& key, const std::string& why) {
  // insert yields false for a key already in the set, which limits the log to one warning per key.
  if (!State().reportedKeys.insert(key).second) return;
  Log::Warning(kTag, "stored value of \"" + key + "\" is not a valid record; reading it as no record", why);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ManagerLocalData", [] {
  ManagerLocalData::ResetState();
});

}  // namespace gemglide

// PreferencesStore: the key-value store under the player's profile.
//
// Keys are case-sensitive; each holds one int, float or string value. Reads
// and writes work on memory and are visible at once; Flush() makes every
// write since the last flush durable. The SQLite-backed store implements it
// for real runs; MemoryPreferencesStore serves tests and headless runs that
// must leave nothing on disk.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace gemglide {

using PreferenceValue = std::variant<int, float, std::string>;

// Why the last flush failed; each kind is told to the player once.
enum class SaveProblem { None, DiskFull, ReadOnly, InUse, LogFull, DiskError };

// The reason in the words the player reads ("Progress cannot be saved: ...").
inline const char* SaveProblemText(SaveProblem problem) {
  switch (problem) {
    case SaveProblem::None: return "";
    case SaveProblem::DiskFull: return "the disk is full";
    case SaveProblem::ReadOnly: return "the profile is read-only";
    case SaveProblem::InUse: return "another program is using the profile";
    case SaveProblem::LogFull: return "the save log cannot be emptied while another program reads the profile";
    case SaveProblem::DiskError: return "the disk reported an error";
  }
  return "";
}

class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;
  virtual bool Has(const std::string& key) const = 0;
  virtual std::optional<PreferenceValue> Get(const std::string& key) const = 0;
  virtual void Set(const std::string& key, PreferenceValue value) = 0;
  virtual void Delete(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Returns false when the values could not be made durable.
  virtual bool Flush() = 0;
  // The flush before the store closes: there is no later one to leave the
  // changes to, so it may wait longer for the disk.
  virtual bool FlushBeforeClose() { return Flush(); }
  // Why the last Flush failed; None after one that succeeded.
  virtual SaveProblem LastSaveProblem() const { return SaveProblem::None; }
};

class MemoryPreferencesStore : public PreferencesStore {
 public:
  bool Has(const std::string& key) const override { return _values.count(key) != 0; }
  std::optional<PreferenceValue> Get(const std::string& key) const override {
    const auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
  }
  void Set(const std::string& key, PreferenceValue value) override { _values[key] = std::move(value); }
  void Delete(const std::string& key) override { _values.erase(key); }
  void DeleteAll() override { _values.clear(); }
  bool Flush() override { return true; }
  // Everything it holds, for tests.
  const std::map<std::string, PreferenceValue>& Values() const { return _values; }

 private:
  std::map<std::string, PreferenceValue> _values;
};

}  // namespace gemglide

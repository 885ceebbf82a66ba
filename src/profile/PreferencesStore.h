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

 private:
  std::map<std::string, PreferenceValue> _values;
};

}  // namespace gemglide

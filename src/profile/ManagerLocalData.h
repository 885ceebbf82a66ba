// ManagerLocalData: the one facade through which everything the game
// remembers between launches is read and written.
//
// A static class over the installed PreferencesStore (a memory store until
// start-up installs the real one). Reading a key as another type than it was
// written with reads as absent. Table values are records or collections
// stored as JSON text; a stored text that does not parse as the requested
// type reads as "no record" and is logged once per key.
//
// The keys of the game in progress (StoreKey::GameSlotKeys) belong to a game
// slot: the normal game's slot has no prefix; another mode's slot stores them
// under its prefix ("PRACTICE_" + "BLOCKS_DATA"). Everything that saves or
// loads the game in progress thus works on the current mode's own keys, and a
// mode's game can never touch the normal game's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "profile/PreferencesStore.h"

namespace gemglide {

class ManagerLocalData {
 public:
  static bool HaveData(const std::string& key);
  static int GetIntData(const std::string& key);
  static void SetIntData(const std::string& key, int value);
  static float GetFloatData(const std::string& key);
  static void SetFloatData(const std::string& key, float value);
  static std::string GetStringData(const std::string& key);
  static void SetStringData(const std::string& key, const std::string& value);

  template <typename T>
  static void SetTableData(const std::string& key, const T& value) {
    SetStringData(key, nlohmann::json(value).dump());
  }
  // The stored record, or nullopt when the key is absent or its text is not
  // a T.
  template <typename T>
  static std::optional<T> GetTableData(const std::string& key) {
    const std::string text = GetStringData(key);
    if (text.empty()) return std::nullopt;
    try {
      return nlohmann::json::parse(text).get<T>();
    } catch (const std::exception& e) {
      ReportBadRecord(StoredKey(key), e.what());
      return std::nullopt;
    }
  }

  static void ClearData(const std::string& key);

  // The game slot's prefix ("" for the normal game).
  static void UseGameSlot(const std::string& prefix);
  static const std::string& GameSlot();
  // The key as the store holds it now: the slot's own for a game key.
  static std::string StoredKey(const std::string& key);
  // Makes every write since the last flush durable; false when it could not
  // (LastSaveProblem says why; the writes stay for the next save).
  static bool SaveData();
  static void DeleteAll();
  static SaveProblem LastSaveProblem();

  // A turn is one step for the store: from BeginTurn until SettleTurn its
  // writes (and those since the last settled state, such as the guided
  // move's) can be taken back, so that a game that ends in the middle of a
  // turn stores the last settled turn, never the new score with the old
  // board. BeginTurn while a turn is open does nothing.
  static void BeginTurn();
  static void SettleTurn();
  static bool TurnOpen();
  // The save on the way out: an unsettled turn's writes are taken back
  // first, then everything is saved, waiting longer for the disk than a
  // save during play.
  static bool SaveDataBeforeExit();

  // Told of every flush and whether it succeeded, for the headless trace.
  static void SetFlushListener(std::function<void(bool ok)> listener);

  static void SetStore(std::shared_ptr<PreferencesStore> store);
  static PreferencesStore& Store();
  // A fresh memory store and a clean once-only log, for tests.
  static void ResetState();

 private:
  static void ReportBadRecord(const std::string& key, const std::string& why);
  // Remembers what key held at the last settled state, before its first
  // write since then.
  static void RememberBeforeWrite(const std::string& key);
  static void RollBackUnsettledTurn();
};

}  // namespace gemglide

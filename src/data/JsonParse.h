// JsonParse: loads a balance table by asset key and parses it into its
// record type.
//
// Loading goes through Tools::LoadAssetAsync and completes through the
// callback, possibly in a later frame. A missing asset, text that is not
// JSON, a "data" member that is not an array of objects, or a field that is
// not a 32-bit integer ends the load with an error that names the asset key,
// the file and the position or field at fault. Unknown members are ignored;
// missing ones stay 0.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/Tools.h"

namespace gemglide {

template <typename T>
struct LoadResult {
  std::optional<T> value;
  std::string error;
  bool ok() const { return value.has_value(); }
};

class JsonParse {
 public:
  template <typename T>
  using Callback = std::function<void(LoadResult<T>)>;

  template <typename T>
  static void GetDataFromPath(const std::string& jsonPath, Callback<T> done) {
    Tools::LoadAssetAsync(jsonPath, [done = std::move(done)](const TextAssetResult& asset) {
      if (!asset.ok) {
        done(LoadResult<T>{std::nullopt, asset.error});
        return;
      }
      done(ParseTable<T>(asset.text, Describe(asset)));
    });
  }

  // Parses a table's text; `where` names the asset in error messages.
  template <typename T>
  static LoadResult<T> ParseTable(const std::string& text, const std::string& where) {
    std::string error;
    nlohmann::json root;
    const nlohmann::json* rows = ParseRoot(text, where, root, error);
    if (!rows) return {std::nullopt, error};
    T table;
    using Item = typename decltype(table.data)::value_type;
    table.data.reserve(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
      const nlohmann::json& row = (*rows)[i];
      if (!row.is_object()) return {std::nullopt, where + ": data[" + std::to_string(i) + "] is not an object"};
      Item item;
      for (const auto& [name, member] : Item::Fields()) {
        if (!ReadIntField(row, name, item.*member, where, i, error)) return {std::nullopt, error};
      }
      table.data.push_back(item);
    }
    return {std::move(table), ""};
  }

  // "asset \"KEY\" (FILE)", the prefix of every message about an asset.
  static std::string Describe(const TextAssetResult& asset);

 private:
  // Parses the text into root and returns its "data" array; on failure
  // returns nullptr and error says why.
  static const nlohmann::json* ParseRoot(const std::string& text, const std::string& where, nlohmann::json& root,
                                         std::string& error);
  // Reads one optional integer member; false (with error set) when the
  // member exists but is not a 32-bit integer.
  static bool ReadIntField(const nlohmann::json& row, const char* name, int& out, const std::string& where,
                           std::size_t rowIndex, std::string& error);
};

}  // namespace gemglide

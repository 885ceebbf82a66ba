/*
 * Turns the text of one asset into a checked JSON array, then into single integers. ParseRoot runs
 * once per table, and ReadIntField then runs for each listed field of each row until one fails.
 * They share no state: results and error messages go back through reference parameters.
 */
#include "data/JsonParse.h"

#include <limits>

namespace gemglide {

std::string JsonParse::Describe(const TextAssetResult& asset) {
  std::string text = "asset \"" + asset.key + "\"";
  if (!asset.source.empty()) text += " (" + asset.source + ")";
  return text;
}

// The result points into root, so the caller must keep root alive and unchanged while reading
// rows. An empty array counts as success.
const nlohmann::json* JsonParse::ParseRoot(const std::string& text, const std::string& where, nlohmann::json& root,
                                           std::string& error) {
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = where + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
    return nullptr;
  }
  if (!root.is_object()) {
    error = where + ": the top level is not an object";
    return nullptr;
  }
  const auto it = root.find("data");
  if (it == root.end()) {
    error = where + ": member \"data\" is missing";
    return nullptr;
  }
  if (!it->is_array()) {
    error = where + ": member \"data\" is not an array";
    return nullptr;
  }
  return &*it;
}

bool JsonParse::ReadIntField(const nlohmann::json& row, const char* name, int& out, const std::string& where,
                             std::size_t rowIndex, std::string& error) {
  const auto it = row.find(name);
  // An absent member leaves out untouched, whereas an explicit null is present and ends as a type
  // error.
  if (it == row.end()) return true;
  const auto field = [&] { return where + ": data[" + std::to_string(rowIndex) + "]." + name; };
  if (it->is_number_integer()) {
    // Unsigned values above INT64_MAX also report as integers; read both forms.
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      // Compared before narrowing: 2147483647 is stored, 2147483648 falls through to the range
      // error.
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out = static_cast<int>(v);
        return true;
      }
    } else {
      const auto v = it->get<std::int64_t>();
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        out = static_cast<int>(v);
        return true;
      }
    }
    error = field() + " is outside the 32-bit integer range";
    return false;
  }
  // 2.0 ends here too, because the parser stores it as floating point.
  error = field() + " is not an integer (found " + it->type_name() + ")";
  return false;
}

}  // namespace gemglide

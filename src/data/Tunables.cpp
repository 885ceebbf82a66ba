/*
 * Builds one list of named setters from Constant's field list and answers all lookups by name from
 * it. Check and Set share the path through Apply, which finds the entry and has its parser judge
 * the text; they differ only in whether the parsed value is stored. Errors travel as text, with an
 * empty string for success. The setters point straight at Constant's static fields, so a new value
 * is there for the next read.
 */
#include "data/Tunables.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "data/Constant.h"

namespace gemglide {

namespace {

// Worked out by start-up from the screen and the scene, chosen by its own
// option, or the state of the game under way: setting them by hand would
// leave the board out of step with what is drawn.
const std::set<std::string> kNotTunable = {
    "BlockWidth",   "BlockHeight",      "WRatio",         "HRatio",          "BlockGroupEdgeLeft",
    "BlockGroupEdgeBottom", "DragDelta", "ScreenWidth",   "ScreenHeight",    "IsDeviceSoHeight",
    "SceneVersion", "PreviousBlocks",   "RewardVideoType", "BannerClickedData",
};

// Inclusive upper bound of a range: 100 is accepted and 101 is not.
constexpr int kPercentMax = 100;
constexpr std::size_t kEmptyRateRows = 3;

template <typename T>
struct Parser {
  // A type without a specialisation below is skipped by AddEntry, so its fields are unknown by
  // name. Adding a specialisation with these members makes them settable.
  static constexpr bool known = false;
};

template <>
struct Parser<bool> {
  static constexpr bool known = true;
  static constexpr const char* type = "bool";
  static constexpr const char* expect = "true or false";
  static std::optional<bool> Parse(const std::string& text) {
    // Only these exact spellings count; "True" and "1" are refused.
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
  }
};

template <>
struct Parser<int> {
  static constexpr bool known = true;
  static constexpr const char* type = "int";
  static constexpr const char* expect = "a whole number";
  static std::optional<int> Parse(const std::string& text) {
    try {
      std::size_t used = 0;
      const int v = std::stoi(text, &used);
      // stoi accepts a number followed by other text, so the whole length must have been used:
      // "12px" uses 2 of 4 characters and is refused. Leading spaces count as used and pass. A
      // number out of range throws and ends as nullopt.
      if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
};

template <>
struct Parser<float> {
  static constexpr bool known = true;
  static constexpr const char* type = "float";
  static constexpr const char* expect = "a number";
  static std::optional<float> Parse(const std::string& text) {
    try {
      std::size_t used = 0;
      const float v = std::stof(text, &used);
      // stof also reads "inf" and "nan", which isfinite keeps out of the fields.
      if (used == text.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
};

template <>
struct Parser<std::string> {
  static constexpr bool known = true;
  static constexpr const char* type = "text";
  static constexpr const char* expect = "text";
  static std::optional<std::string> Parse(const std::string& text) { return text; }
};

// "0-55,55-82,82-100": the inclusive ranges of the 0..100 draw that give
// one, two and three empty cells.
template <>
struct Parser<EmptyBlockRateTable> {
  static constexpr bool known = true;
  static constexpr const char* type = "table";
  static constexpr const char* expect = "three ranges of 0 to 100 such as 0-55,55-82,82-100";
  static std::optional<EmptyBlockRateTable> Parse(const std::string& text) {
    EmptyBlockRateTable table;
    std::stringstream in(text);
    std::string range;
    std::size_t row = 0;
    // The example above fills the rows {0, 55}, {55, 82} and {82, 100}. Neighbouring ranges may
    // share a bound; gaps and overlaps between rows are not checked.
    while (std::getline(in, range, ',')) {
      const auto dash = range.find('-');
      // The row test comes before the write to table[row++], so a fourth range is refused before
      // it could be stored past the end.
      if (row >= kEmptyRateRows || dash == std::string::npos) return std::nullopt;
      // Split at the first dash, so "-5-10" has an empty low part, which does not parse.
      const auto low = Parser<int>::Parse(range.substr(0, dash));
      const auto high = Parser<int>::Parse(range.substr(dash + 1));
      if (!low || !high || *low < 0 || *high > kPercentMax || *low > *high) return std::nullopt;
      table[row++] = {*low, *high};
    }
    // Catches too few ranges: "0-55" stops with row at 1.
    if (row != kEmptyRateRows) return std::nullopt;
    return table;
  }
};

struct Entry {
  std::string name;
  std::string type;
  std::string expect;
  // Parses the text and, when apply, stores it; false when it does not parse.
  std::function<bool(const std::string& text, bool apply)> set;
};

template <typename T>
void AddEntry(std::vector<Entry>& entries, const char* name, T* field) {
  // Has to be decided at compile time, since the unspecialised Parser has no type, expect or Parse
  // to name.
  if constexpr (Parser<T>::known) {
    if (kNotTunable.count(name)) return;
    // Captures the address of the field, not its value. Parsing is finished before the write, so
    // bad text leaves the field alone.
    entries.push_back({name, Parser<T>::type, Parser<T>::expect, [field](const std::string& text, bool apply) {
                         const auto value = Parser<T>::Parse(text);
                         if (!value) return false;
                         if (apply) *field = *value;
                         return true;
                       }});
  }
}

// The first call must come after this file's globals are built, because AddEntry reads
// kNotTunable.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> list;
// Only the name is used here; AddEntry deduces the type from the pointer. List order becomes the
// order of Names.
#define GEMGLIDE_TUNABLE_ENTRY(type, name, init) AddEntry(list, #name, &Constant::name);
    GEMGLIDE_CONSTANT_FIELDS(GEMGLIDE_TUNABLE_ENTRY)
#undef GEMGLIDE_TUNABLE_ENTRY
    return list;
  }();
  return entries;
}

// Names must match exactly, including case. The pointer stays valid because the list does not
// change once built.
const Entry* Find(const std::string& name) {
  for (const Entry& e : Entries()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

std::string Apply(const std::string& name, const std::string& value, bool apply) {
  const Entry* entry = Find(name);
  // Names in kNotTunable were left out of the list, so they get this same message.
  if (!entry) return "unknown tunable \"" + name + "\"";
  if (!entry->set(value, apply))
    return "tunable " + name + " is " + entry->type + ": expected " + entry->expect + ", not \"" + value + "\"";
  return "";
}

}  // namespace

std::string Tunables::Check(const std::string& name, const std::string& value) { return Apply(name, value, false); }

std::string Tunables::Set(const std::string& name, const std::string& value) { return Apply(name, value, true); }

bool Tunables::SplitAssignment(const std::string& text, std::pair<std::string, std::string>& out) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  // Later '=' signs stay in the value: "A=b=c" gives "A" and "b=c", and "A=" gives an empty value.
  // On false, out is left untouched.
  out = {text.substr(0, eq), text.substr(eq + 1)};
  return true;
}

std::vector<std::string> Tunables::Names() {
  std::vector<std::string> names;
  for (const Entry& e : Entries()) names.push_back(e.name);
  return names;
}

std::string Tunables::TypeOf(const std::string& name) {
  const Entry* entry = Find(name);
  return entry ? entry->type : "";
}

}  // namespace gemglide

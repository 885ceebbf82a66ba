// Tunables: every tunable field of Constant reached by its name, so that a
// maintainer can switch an offer on or try a timing from the command line or
// the settings file ("--tunable B421Switch=true") without a new build.
//
// Values are text in the field's own type: bool "true"/"false", a whole
// number, a decimal number, or any text; the empty-cell table is three
// ranges "0-55,55-82,82-100". Fields that start-up works out from the
// screen (cell size, drag scale, screen size), the presentation variant
// (--scene-version chooses it) and the runtime state of a game are not
// tunables and are refused by name.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gemglide {

class Tunables {
 public:
  // "" when NAME=VALUE can be set, else what is wrong with it (the unknown
  // name, or the value and the type it should have been).
  static std::string Check(const std::string& name, const std::string& value);
  // Sets the field; returns what Check returns (nothing is set on an error).
  static std::string Set(const std::string& name, const std::string& value);
  // Splits "NAME=VALUE" at its first '='; false when there is none or the
  // name is empty.
  static bool SplitAssignment(const std::string& text, std::pair<std::string, std::string>& out);
  // Every tunable's name, in the order Constant lists them.
  static std::vector<std::string> Names();
  // "bool", "int", "float", "text" or "table"; "" for an unknown name.
  static std::string TypeOf(const std::string& name);
};

}  // namespace gemglide

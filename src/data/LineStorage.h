// LineStorage: where an event writer puts its text — a rotating file in the
// game, something slow or failing in tests and benchmarks.
#pragma once

#include <string>

namespace gemglide {

class LineStorage {
 public:
  virtual ~LineStorage() = default;
  // Appends lines (each ending in a newline); false, with the reason in
  // error, when they could not be written.
  virtual bool Write(const std::string& lines, std::string& error) = 0;
};

}  // namespace gemglide

// GuideTexts: what the guided first game says, read from the guide's table
// ("data_guide" under assets/data) — one line per guided move, the praise
// for a finished one, the nudges for a wrong block or distance, and the
// line for the end of the guide.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gemglide {

struct GuideTexts {
  struct Step {
    std::string version;  // the guide version ("" or "new")
    int from = 0;         // the guided move: the block on cell from ...
    int to = 0;           // ... slides to the column of cell to
    std::string text;
  };
  std::vector<Step> steps;
  std::vector<std::string> praise;
  std::string wrongBlock;
  std::string wrongDistance;
  std::string ready;

  // The table from its JSON text; none, with the reason (naming the member
  // at fault), when it is not one.
  static std::optional<GuideTexts> Parse(const std::string& json, std::string& error);
  // The line for a guided move, or null when the table has none.
  const std::string* StepText(const std::string& version, int from, int to) const;
};

}  // namespace gemglide

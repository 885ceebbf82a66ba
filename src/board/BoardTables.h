// BoardTables: the balance tables the board rules read (row lengths, levels
// and ice, row targets, unit scores, help for weaker players), as loaded.
//
// A board holds them through a shared pointer to a table set that never
// changes once made: every copy of a board reads the same tables, copying a
// board copies no table, and loading a table makes a new set. The length
// weights and the help-size weights are kept as the cumulative percentages
// the rules draw against; the loader converts them once, when they arrive.
#pragma once

#include <optional>

#include "data/DataJson.h"

namespace gemglide {

struct BoardTables {
  std::optional<LengthRate> lengthRate;
  std::optional<Level> levelData;
  std::optional<HangNumByScore> hangNumByScore;
  std::optional<UnitScore> unitScore;
  std::optional<SP> sp;
  std::optional<SPC> spc;

  // Length weights to cumulative percentages of lengths 1 to 4, row by row.
  static void ParseLengthRate(LengthRate& table);
  // Help-size weights to cumulative percentages, both columns.
  static SPC HelpSizePercentages(SPC weights);
};

}  // namespace gemglide

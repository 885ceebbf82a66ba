// The conversions the loaded balance tables get once, as they arrive.
#include "board/BoardTables.h"
#include "data/Tools.h"

namespace gemglide {

// Converts in place, so it must run once per table: a second pass would treat percentages as
// weights. Weights 2, 1, 1, 0 become 50, 75, 100, 100.
void BoardTables::ParseLengthRate(LengthRate& table) {
  constexpr float kPercent = 100.0f;
  for (LengthRateItem& row : table.data) {
    const float total = static_cast<float>(row.rate_1) + row.rate_2 + row.rate_3 + row.rate_4;
    // Copies are needed because the assignments below overwrite weights that later sums still use.
    const int r1 = row.rate_1, r2 = row.rate_2, r3 = row.rate_3;
    row.rate_1 = Tools::ChinaRound(r1 / total * kPercent);
    row.rate_2 = Tools::ChinaRound((r1 + r2) / total * kPercent);
    row.rate_3 = Tools::ChinaRound((r1 + r2 + r3) / total * kPercent);
    row.rate_4 = static_cast<int>(kPercent);
  }
}

// Works on its own copy and returns it. Totals need a full first pass, since the second replaces
// each weight; weights 1 and 3 become 25 and 100.
SPC BoardTables::HelpSizePercentages(SPC table) {
  constexpr int kPercent = 100;
  float totalDie = 0.0f, totalNotDie = 0.0f;
  for (const SPCItem& row : table.data) {
    totalDie += static_cast<float>(row.rate_die);
    totalNotDie += static_cast<float>(row.rate_notDie);
  }
  int sumDie = 0, sumNotDie = 0;
  for (SPCItem& row : table.data) {
    sumDie += row.rate_die;
    sumNotDie += row.rate_notDie;
    row.rate_die = Tools::ChinaRound(static_cast<float>(sumDie) / totalDie * kPercent);
    row.rate_notDie = Tools::ChinaRound(static_cast<float>(sumNotDie) / totalNotDie * kPercent);
  }
  return table;
}

}  // namespace gemglide

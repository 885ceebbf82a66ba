/*
 * Checks how JSON tables become typed rows and how a row is then chosen by threshold. Parsing
 * yields either a value or an error text that names the source and the place at fault. Extra
 * members are tolerated and absent ones read as zero, but a member that is present with the wrong
 * type or range fails the whole table.
 */
#include <gtest/gtest.h>

#include "data/DataJson.h"
#include "data/JsonParse.h"

namespace gemglide {
namespace {

TEST(JsonParseTest, UnknownMembersAreIgnoredAndMissingOnesReadZero) {
  const auto result = JsonParse::ParseTable<UnitScore>(
      R"({"data":[{"id":1,"score_min":0,"score_unit":10,"note":"x"},{"score_unit":20}],"extra":[1]})", "test");
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.value->data.size(), 2u);
  EXPECT_EQ(result.value->data[0].score_unit, 10);
  EXPECT_EQ(result.value->data[1].id, 0);
  EXPECT_EQ(result.value->data[1].score_min, 0);
  EXPECT_EQ(result.value->data[1].score_unit, 20);
}

TEST(JsonParseTest, EveryFieldOfAWideRowIsRead) {
  nlohmann::json row;
  int value = 1;
  // Numbering the members in the order of Fields() gives each its own value, so a name bound to
  // the wrong member shows up as a wrong number below.
  for (const auto& [name, member] : SPItem::Fields()) row[name] = value++;
  // The inner braces make a one-element array, so row becomes data[0].
  const auto result = JsonParse::ParseTable<SP>(nlohmann::json{{"data", {row}}}.dump(), "test");
  ASSERT_TRUE(result.ok()) << result.error;
  const SPItem& item = result.value->data[0];
  EXPECT_EQ(item.id, 1);
  EXPECT_EQ(item.curScore_min_1, 4);
  EXPECT_EQ(item.rate_notDie_5, 23);
}

// Row indexes in the messages start at 0. The truncated text is 10 bytes long, so its error is
// reported at byte 11, where the input ends. A null field is an error, unlike an absent one.
TEST(JsonParseTest, ErrorsNameThePlaceAtFault) {
  struct Case {
    const char* name;
    const char* text;
    const char* messagePart;
  };
  const Case cases[] = {
      {"not JSON", "{\"data\": [", "not valid JSON at byte 11"},
      {"empty", "", "not valid JSON"},
      {"top level array", "[1]", "top level is not an object"},
      {"no data", "{\"rows\": []}", "member \"data\" is missing"},
      {"data not an array", "{\"data\": {\"id\": 1}}", "member \"data\" is not an array"},
      {"row not an object", "{\"data\": [1]}", "data[0] is not an object"},
      {"text field", "{\"data\": [{}, {\"score_unit\": \"10\"}]}", "data[1].score_unit is not an integer (found string)"},
      {"fraction", "{\"data\": [{\"score_min\": 1.5}]}", "data[0].score_min is not an integer"},
      {"null field", "{\"data\": [{\"score_min\": null}]}", "data[0].score_min is not an integer (found null)"},
      {"too large", "{\"data\": [{\"id\": 2147483648}]}", "data[0].id is outside the 32-bit integer range"},
      {"too small", "{\"data\": [{\"id\": -2147483649}]}", "data[0].id is outside the 32-bit integer range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = JsonParse::ParseTable<UnitScore>(c.text, "asset \"data_unitScore\" (f.json)");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("asset \"data_unitScore\" (f.json)"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.messagePart), std::string::npos) << result.error;
  }
  // The lowest 32-bit value is still accepted; the case one below it fails.
  EXPECT_TRUE(JsonParse::ParseTable<UnitScore>("{\"data\": [{\"id\": -2147483648}]}", "t").ok());
}

// The rows are in ascending order of threshold. For 49 the thresholds 0 and 10 qualify and 50 does
// not, so the row with unit 40 is taken; -1 lies below them all and gives null.
TEST(JsonParseTest, ThresholdLookupTakesTheLastRowAtOrBelow) {
  const std::vector<UnitScoreItem> rows = {{1, 0, 5}, {2, 10, 40}, {3, 50, 90}};
  struct Case {
    int value;
    int expectedUnit;  // 0: no row qualifies
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 5}, Case{9, 5}, Case{10, 40}, Case{49, 40}, Case{50, 90},
                        Case{1000, 90}}) {
    SCOPED_TRACE(c.value);
    const UnitScoreItem* row = FindByThreshold(rows, &UnitScoreItem::score_min, c.value);
    // No row has unit 0, so 0 can stand for a null result.
    EXPECT_EQ(row ? row->score_unit : 0, c.expectedUnit);
  }
  EXPECT_EQ(FindByThreshold(std::vector<UnitScoreItem>{}, &UnitScoreItem::score_min, 5), nullptr);
  // Equal thresholds: the later row wins.
  const std::vector<UnitScoreItem> ties = {{1, 0, 1}, {2, 0, 2}};
  EXPECT_EQ(FindByThreshold(ties, &UnitScoreItem::score_min, 0)->score_unit, 2);
}

}  // namespace
}  // namespace gemglide

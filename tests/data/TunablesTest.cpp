/*
 * Changes game constants by name from text, as an option or a settings line would supply them. Set
 * reads the text according to the type of the constant and returns an empty string on success or
 * the reason for a refusal. Check gives the same reason for the same input, and SplitAssignment
 * cuts a name=value text into its two parts.
 */
#include "data/Tunables.h"

#include <gtest/gtest.h>

#include "data/Constant.h"

namespace gemglide {
namespace {

class TunablesTest : public ::testing::Test {
 protected:
  // The constants are static, so a changed value would leak into later tests.
  void TearDown() override { Constant::ResetToDefaults(); }
};

TEST_F(TunablesTest, EveryKindOfTunableIsSetByNameFromItsText) {
  EXPECT_EQ(Tunables::Set("B421Switch", "true"), "");
  EXPECT_TRUE(Constant::B421Switch);
  EXPECT_EQ(Tunables::Set("SecondChanceScore", "-250"), "");
  EXPECT_EQ(Constant::SecondChanceScore, -250);
  EXPECT_EQ(Tunables::Set("ClearTipTimeMax", "2.5"), "");
  EXPECT_FLOAT_EQ(Constant::ClearTipTimeMax, 2.5f);
  EXPECT_EQ(Tunables::Set("ScoreToStar", "0,100,200"), "");
  EXPECT_EQ(Constant::ScoreToStar, "0,100,200");
  // A table is written as ranges parted by commas, each with its two bounds joined by a dash.
  // Entry 1 is therefore 50 to 80.
  EXPECT_EQ(Tunables::Set("EmptyBlockRate", "0-50,50-80,80-100"), "");
  EXPECT_EQ(Constant::EmptyBlockRate[1], (std::vector<int>{50, 80}));
  EXPECT_EQ(Tunables::TypeOf("SpecialGoldAdClear"), "bool");
  EXPECT_EQ(Tunables::TypeOf("B43221BlockPro"), "text");
}

TEST_F(TunablesTest, UnknownNamesAndValuesOfTheWrongTypeAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    const char* value;
    const char* says;
  };
  const Case cases[] = {
      {"B421Swich", "true", "unknown tunable \"B421Swich\""},
      {"B421Switch", "yes", "tunable B421Switch is bool: expected true or false, not \"yes\""},
      {"SecondChanceScore", "1.5", "tunable SecondChanceScore is int: expected a whole number, not \"1.5\""},
      {"SecondChanceScore", "99999999999", "is int"},
      {"ClearTipTimeMax", "inf", "tunable ClearTipTimeMax is float: expected a number"},
      {"ClearTipTimeMax", "", "is float"},
      {"EmptyBlockRate", "0-50,50-100", "is table"},
      {"EmptyBlockRate", "0-50,60-40,80-100", "is table"},
      // Worked out by start-up, chosen by an option, or the game's own state.
      {"BlockWidth", "100", "unknown tunable"},
      {"SceneVersion", "2", "unknown tunable"},
      {"PreviousBlocks", "[]", "unknown tunable"},
      {"GamePlayScript", "0", "unknown tunable"},
  };
  // Besides wrong types, the rows cover an int that is too large, an infinite float, a table with
  // two ranges instead of three, and a range that runs backwards from 60 to 40.
  for (const Case& c : cases) {
    const std::string why = Tunables::Set(c.name, c.value);
    EXPECT_NE(why.find(c.says), std::string::npos) << c.name << "=" << c.value << ": " << why;
    EXPECT_EQ(Tunables::Check(c.name, c.value), why);
  }
  // These are the defaults, so none of the refused values was stored, not even in part.
  EXPECT_FALSE(Constant::B421Switch);
  EXPECT_EQ(Constant::SecondChanceScore, 0);
  EXPECT_FLOAT_EQ(Constant::ClearTipTimeMax, 7.0f);
  std::pair<std::string, std::string> assignment;
  // The cut is made at the first equals sign, so the value may contain more of them. An empty name
  // or a text without the sign is refused.
  EXPECT_TRUE(Tunables::SplitAssignment("ScoreToStar=0,1=2", assignment));
  EXPECT_EQ(assignment.second, "0,1=2");
  EXPECT_FALSE(Tunables::SplitAssignment("=true", assignment));
  EXPECT_FALSE(Tunables::SplitAssignment("B421Switch", assignment));
}

}  // namespace
}  // namespace gemglide

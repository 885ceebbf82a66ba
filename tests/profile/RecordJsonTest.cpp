// The stored form of the profile's records: strict about member types,
// lenient about missing members, and lists that are null or missing read as
// empty lists.
#include "profile/PlayerRecords.h"

#include <gtest/gtest.h>

#include "ProfileFixture.h"

namespace gemglide {
namespace {

using RecordJsonTest = testing::ProfileTest;

TEST_F(RecordJsonTest, RecordsKeepTheirMemberNames) {
  LoginData login;
  login._firstDateTime = 1767225600123;  // beyond 32 bits
  login.dayStepArr = {3, 4};
  ManagerLocalData::SetTableData("LOGIN", login);
  EXPECT_EQ(nlohmann::json::parse(ManagerLocalData::GetStringData("LOGIN")),
            nlohmann::json::parse(R"({"_firstDateTime":1767225600123,"dayNum":-1,"dayTimeStamp":0,
                                      "dayBestScore":0,"dayRound":0,"dayStepArr":[3,4]})"));
  EXPECT_EQ(ManagerLocalData::GetTableData<LoginData>("LOGIN"), login);

  EXPECT_EQ(nlohmann::json(RateData{}), nlohmann::json::parse(R"({"rate":false,"count":0,"showRound":[]})"));
  EXPECT_EQ(nlohmann::json(GuideData{}), nlohmann::json::parse(R"({"step":0,"end":false})"));
}

TEST_F(RecordJsonTest, ListsThatAreMissingOrNullReadAsEmpty) {
  for (const char* text : {R"({"rate":true,"count":2})", R"({"rate":true,"count":2,"showRound":null})"}) {
    ManagerLocalData::SetStringData("RATE", text);
    const auto rate = ManagerLocalData::GetTableData<RateData>("RATE");
    ASSERT_TRUE(rate) << text;
    EXPECT_TRUE(rate->rate);
    EXPECT_EQ(rate->count, 2);
    EXPECT_TRUE(rate->showRound.empty());
  }
}

TEST_F(RecordJsonTest, MembersOfTheWrongTypeMakeTheWholeRecordUnreadable) {
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"RATE", R"({"count":1.5})"},                   // a fraction for an int
      {"RATE", R"({"count":true})"},                  // a boolean for an int
      {"RATE", R"({"count":4294967296})"},            // beyond 32 bits
      {"RATE", R"({"rate":"yes"})"},                  // a string for a bool
      {"RATE", R"({"showRound":[1,"2"]})"},           // a list with a string in it
      {"RATE", R"({"showRound":7})"},                 // not a list
      {"LOGIN", R"({"_firstDateTime":18446744073709551615})"},  // beyond 64 bits signed
      {"GUIDE", R"({"step":-1e3})"},
      {"GUIDE", "[]"},
      {"PROP_DATA", R"({"prop1":"3"})"},
      {"PROP_DATA", "[3]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ManagerLocalData::SetStringData(c.key, c.text);
    const std::string key = c.key;
    const bool read = key == "RATE"    ? ManagerLocalData::GetTableData<RateData>(key).has_value()
                      : key == "LOGIN" ? ManagerLocalData::GetTableData<LoginData>(key).has_value()
                      : key == "GUIDE" ? ManagerLocalData::GetTableData<GuideData>(key).has_value()
                                       : ManagerLocalData::GetTableData<PropData>(key).has_value();
    EXPECT_FALSE(read);
  }
}

TEST_F(RecordJsonTest, PropCountsAreAPlainObject) {
  PropData props;
  props.counts = {{"prop1", 2}, {"prop4", 0}};
  ManagerLocalData::SetTableData("PROP_DATA", props);
  EXPECT_EQ(nlohmann::json::parse(ManagerLocalData::GetStringData("PROP_DATA")),
            nlohmann::json::parse(R"({"prop1":2,"prop4":0})"));
  EXPECT_EQ(ManagerLocalData::GetTableData<PropData>("PROP_DATA"), props);
}

}  // namespace
}  // namespace gemglide

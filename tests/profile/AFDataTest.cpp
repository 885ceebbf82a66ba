/*
 * Checks analytics events that may go out only once per installation. The fixture's sink turns
 * each call into the text "op name", so a test can count and compare what was sent. The flags are
 * read through CurrentAFData and come back from the "AF" record through LoadAFData, so the store
 * state and the constants are both reset around each test.
 */
#include <gtest/gtest.h>

#include "data/Constant.h"
#include "profile/AFData.h"
#include "profile/ManagerLocalData.h"
#include "profile/Statistics.h"

namespace gemglide {
namespace {

class AFDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ManagerLocalData::ResetState();
    Constant::ResetToDefaults();
    Statistics::SetSink([this](const std::string& op, const std::string& name, const nlohmann::json&) {
      sent.push_back(op + " " + name);
    });
  }
  void TearDown() override {
    // The sink captures the fixture and appends to its list, so it has to go before the fixture is
    // destroyed.
    Statistics::SetSink(nullptr);
    ManagerLocalData::ResetState();
    Constant::ResetToDefaults();
  }
  std::vector<std::string> sent;
};

TEST_F(AFDataTest, AnEventGoesOutOncePerInstallation) {
  SendAFOnce(&AFData::guide_end, "guide_end");
  SendAFOnce(&AFData::guide_end, "guide_end");
  EXPECT_EQ(sent, std::vector<std::string>{"SendAF guide_end"});
  // The flag survives a relaunch: it is read back from the store.
  Constant::AFData.reset();
  LoadAFData();
  EXPECT_TRUE(CurrentAFData().guide_end);
  SendAFOnce(&AFData::guide_end, "guide_end");
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(AFDataTest, TheStoredFormKeepsAllThirtyFlags) {
  const nlohmann::json stored = nlohmann::json(AFData{});
  EXPECT_EQ(stored.size(), 30u);
  EXPECT_EQ(stored["day3_retention"], false);
}

TEST_F(AFDataTest, AMissingOrDamagedRecordLoadsWithItsFlagsFalse) {
  struct Case {
    const char* what;
    const char* stored;  // nullptr: no record
    bool guideEnd;       // what the one flag the good records set reads
  };
  const Case cases[] = {
      {"no record", nullptr, false},
      {"not JSON", "{not json", false},
      {"not an object", "[true]", false},
      {"a flag of the wrong type", "{\"guide_end\":\"yes\"}", false},
      {"only some members", "{\"guide_end\":true}", true},
  };
  for (const Case& c : cases) {
    // Without this reset, a record set by one case would still be there for the next.
    ManagerLocalData::ResetState();
    if (c.stored) ManagerLocalData::SetStringData("AF", c.stored);
    LoadAFData();
    // Comparing the whole record also shows that no other flag was switched on.
    AFData expected;
    expected.guide_end = c.guideEnd;
    EXPECT_EQ(CurrentAFData(), expected) << c.what;
  }
}

}  // namespace
}  // namespace gemglide

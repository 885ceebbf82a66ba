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
  // A damaged record reads as a new one.
  ManagerLocalData::SetStringData("AF", "{not json");
  LoadAFData();
  EXPECT_EQ(CurrentAFData(), AFData{});
}

}  // namespace
}  // namespace gemglide

#include "eventlog/ESDataBase.h"

#include <gtest/gtest.h>

#include "data/Tools.h"
#include "eventlog/ESDataConfig.h"
#include "profile/ManagerLocalData.h"

namespace gemglide {
namespace {

using nlohmann::json;

class ESDataBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ManagerLocalData::ResetState();
    ESDataBase::ResetState();
  }
  void TearDown() override {
    ESDataBase::ResetState();
    ManagerLocalData::ResetState();
    Tools::SetClock(nullptr);
  }
};

// A native side that knows a few facts.
struct FakeNative : NativeSource {
  std::optional<json> NativeData() override {
    return json{{"sdk_int", 33}, {"version", "1.2.3"}, {"code", 45}, {"country", "NL"}, {"gdpr_status", 1}};
  }
  std::optional<std::string> CallString(const std::string& method) override {
    if (method == "getIp") return "10.0.0.7";
    return std::nullopt;
  }
  std::optional<std::int64_t> CallLong(const std::string& method) override {
    if (method == "getTimeStamp") return 5000;
    return std::nullopt;
  }
  NetworkReachability Reachability() override { return NetworkReachability::ViaLocalArea; }
};

TEST_F(ESDataBaseTest, GameRecordHasEveryMemberWithNativeValuesNullWithoutANativeSide) {
  ESDataBase::SetLoginDaySource([] { return 4; });
  ESDataBase::UpdateBaseData();
  const json record = ESDataBase::GenerateData("level_up", json{{"level", 3}});
  for (const char* member : {"language", "country", "os_version"}) EXPECT_TRUE(record["device"][member].is_null());
  EXPECT_EQ(record["device"]["wifi"], false);
  EXPECT_TRUE(record["device"]["timestamp"].is_number_integer());
  // A sign and whole hours without a leading zero: "+8", "-5", "+0".
  const std::string zone = record["device"]["time-zone"];
  ASSERT_GE(zone.size(), 2u);
  EXPECT_TRUE(zone[0] == '+' || zone[0] == '-');
  EXPECT_TRUE(zone == "+0" || zone[1] != '0') << zone;
  EXPECT_EQ(zone.find_first_not_of("0123456789", 1), std::string::npos) << zone;
  for (const char* member : {"media_source", "campaign_id", "campaign", "agency", "adset", "adsetId", "site_id",
                             "af_channel", "config_version", "debug", "segment", "user_id", "install_type"})
    EXPECT_TRUE(record["user"].contains(member) && record["user"][member].is_null()) << member;
  EXPECT_EQ(record["user"]["ad_id"], "");
  EXPECT_EQ(record["user"]["day"], 4);
  EXPECT_EQ(record["app"]["network"], "no_netwrok");
  EXPECT_EQ(record["app"]["type"], "android");
  for (const char* member : {"name", "version", "first_version", "time", "first_code", "code"})
    EXPECT_TRUE(record["app"].contains(member) && record["app"][member].is_null()) << member;
  EXPECT_EQ(record["h5Action"], "level_up");
  EXPECT_EQ(record["h5Para"], json({{"level", 3}}));
  EXPECT_FALSE(ESDataBase::GenerateData("x", nullptr).contains("h5Para"));
}

TEST_F(ESDataBaseTest, NativeFactsFillTheRecords) {
  ESDataBase::SetNativeSource(std::make_shared<FakeNative>());
  ESDataBase::UpdateBaseData();
  const json game = ESDataBase::GenerateData("a", nullptr);
  EXPECT_EQ(game["device"]["os_version"], 33);
  EXPECT_EQ(game["device"]["wifi"], true);
  EXPECT_EQ(game["app"]["network"], "connected");
  const json base = ESDataBase::GenerateBaseData();
  EXPECT_EQ(base["app_version_name"], "1.2.3");
  EXPECT_EQ(base["app_version_code"], 45);
  EXPECT_EQ(base["ip"], "10.0.0.7");
  EXPECT_EQ(base["event_time"], 5000);
  EXPECT_EQ(base["apiy"], 1);
  for (const char* member : {"fingerprint", "device_band", "device_model", "uuid", "install_time"})
    EXPECT_TRUE(base.contains(member) && base[member].is_null()) << member;
}

TEST_F(ESDataBaseTest, AdRecordForBannerReturn) {
  ESDataBase::SetNativeSource(std::make_shared<FakeNative>());
  ESDataBase::UpdateBaseData();
  const json timed = ESDataBase::GenerateAdData(R"({"event_time": 3000, "event_meta": {}})", "banner_home", true);
  EXPECT_EQ(timed["event_name"], "ad_return");
  EXPECT_EQ(timed["event_type"], 4);
  EXPECT_EQ(timed["event_time"], 5000);
  EXPECT_EQ(timed["event_meta"]["duration"], 2000);
  EXPECT_EQ(timed["event_meta"]["ad_chance_name"], "banner_home");
  EXPECT_EQ(timed["platform"], "android");
  EXPECT_EQ(timed["country"], "NL");

  const json untimed = ESDataBase::GenerateAdData(R"({"event_meta": {}})", "c", true);
  EXPECT_EQ(untimed["event_meta"]["duration"], 0);
  EXPECT_FALSE(untimed.contains("event_time"));

  const json plain = ESDataBase::GenerateAdData(R"({"event_name": "ad_show"})", "c", false);
  EXPECT_EQ(plain["event_name"], "ad_show");
  EXPECT_FALSE(plain.contains("event_meta"));
  EXPECT_THROW(ESDataBase::GenerateAdData("not json", "c", false), std::invalid_argument);
}

TEST_F(ESDataBaseTest, AttributionDataMergesPresentMembers) {
  const char* key = ESDataConfig::AppsFlyerConversionDataKey;
  ESDataBase::SetAppsFlyerData(R"({"media_source": "organic", "campaign": "c1"})");
  EXPECT_EQ(ManagerLocalData::GetStringData(key), R"({"media_source": "organic", "campaign": "c1"})");  // unchanged
  ESDataBase::SetAppsFlyerData(R"({"media_source": "", "campaign": "c2", "agency": null, "adset": "s"})");
  const json stored = json::parse(ManagerLocalData::GetStringData(key));
  EXPECT_EQ(stored["media_source"], "organic");  // an empty value does not replace
  EXPECT_EQ(stored["campaign"], "c2");
  EXPECT_EQ(stored["adset"], "s");
  EXPECT_FALSE(stored.contains("agency"));
  EXPECT_EQ(*ESDataBase::GetAppsFlyerData(), stored);
  EXPECT_FALSE(ESDataBase::GetAppsFlyerDataByKey("campaign").has_value());
}

}  // namespace
}  // namespace gemglide

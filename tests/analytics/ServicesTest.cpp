// The game's Statistics facade delivered to the two analytics services: every
// event to the game-analytics service, to the general service only while its
// start-up check holds, parameters never; and the game-analytics service's
// early events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/GameAnalytics.h"
#include "profile/Statistics.h"

namespace gemglide {
namespace {

// A sink that keeps its lines in memory.
class MemoryStorage : public LineStorage {
 public:
  explicit MemoryStorage(std::vector<nlohmann::json>& lines) : _lines(lines) {}
  bool Write(const std::string& text, std::string&) override {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      _lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    }
    return true;
  }

 private:
  std::vector<nlohmann::json>& _lines;
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink = std::make_shared<LocalAnalyticsSink>(std::make_unique<MemoryStorage>(lines), "memory");
    InstallStatisticsServices();
  }
  void TearDown() override {
    Statistics::SetServices(nullptr);
    GameAnalytics::ResetState();
    AnalyticsService::ResetState();
  }
  // "sdk event" of every line written so far.
  std::vector<std::string> Written() {
    sink->Flush();
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line["sdk"].get<std::string>() + " " + line["event"].get<std::string>());
    return out;
  }
  std::vector<nlohmann::json> lines;
  std::shared_ptr<LocalAnalyticsSink> sink;
};

TEST_F(ServicesTest, EveryFacadeCallReachesTheGameServiceAndTheGeneralOneOnlyWhenItStarted) {
  GameAnalytics::Initialize(sink);
  Statistics::Send("game_start", {{"gameStatus", 3}});
  AnalyticsService::SetApp(sink);  // the start-up check succeeded
  Statistics::SendAF("level_2");
  Statistics::SendES("EnterGame", {{"time", 0}});
  Statistics::SendGameOverData();  // the services take no report
  EXPECT_EQ(Written(), (std::vector<std::string>{"game game_start", "game level_2", "service level_2",
                                                 "game EnterGame", "service EnterGame"}));
  for (const auto& line : lines) {
    EXPECT_FALSE(line.contains("gameStatus") || line.contains("parameters")) << line;
  }
  EXPECT_EQ(lines[0]["type"], "design");
}

TEST_F(ServicesTest, EarlyDesignEventsWaitForTheStartAndAServiceWithoutAFileDropsThem) {
  Statistics::Send("game_loaded");
  EXPECT_TRUE(Written().empty());
  GameAnalytics::Initialize(sink);
  EXPECT_EQ(Written(), std::vector<std::string>{"game game_loaded"});

  // Started without a place to write to: nothing is kept for later.
  GameAnalytics::ResetState();
  for (std::size_t i = 0; i < GameAnalytics::MaxEarlyEvents + 10; ++i) Statistics::Send("early");
  GameAnalytics::Initialize(nullptr);
  Statistics::Send("after");
  GameAnalytics::Initialize(sink);
  Statistics::Send("written");
  EXPECT_EQ(Written().back(), "game written");
  EXPECT_EQ(Written().size(), 2u);
}

TEST_F(ServicesTest, AdEventsCarryTheirTypeNetworkAndPlacement) {
  GameAnalytics::Initialize(sink);
  AnalyticsService::SetApp(sink);
  GameAnalytics::NewAdEvent("show", "RewardedVideo", "house", "default");
  AnalyticsService::LogEvent("ad_impression", {{"currency", "USD"}, {"value", 0.5}});
  Written();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["ad_type"], "RewardedVideo");
  EXPECT_EQ(lines[0]["ad_network"], "house");
  EXPECT_EQ(lines[0]["placement"], "default");
  EXPECT_EQ(lines[1]["parameters"]["value"], 0.5);
}

}  // namespace
}  // namespace gemglide

/*
 * Checks the two pieces that decide how an advert turns out: the plan, which is parsed from text
 * and handed out line by line for each format, and the arbiter, which turns the events of a
 * rewarded show into a single result. Both are plain objects driven by direct calls, so no clock,
 * thread or network is needed. The end of the grace period is simply another call, made with the
 * number that Closed returned.
 */
#include "ads/FaultPlan.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ads/RewardArbiter.h"

namespace gemglide {
namespace {

// Parses text as if it were a file named plan.txt, the name that then stands in front of the line
// number in messages.
FaultPlan Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  return FaultPlan::Parse(in, "plan.txt", error);
}

using Kind = PlannedFault::Kind;

TEST(FaultPlanTest, EachFormatTakesItsOwnLinesInOrderThenBehavesNormally) {
  std::string error;
  FaultPlan plan = Parse(
      "# a first rewarded video that closes early, a slow reward, then normal\n"
      "rewarded close-before-reward\n"
      "\n"
      "interstitial load-fail\n"
      "rewarded reward-after-close 0.1\n"
      "  impression revenue 0.0015  \n"
      "interstitial fail-to-show\n"
      "banner load-fail\n"
      "app-open fail-to-show\n"
      "impression no-revenue\n"
      "app-open load-fail\n",
      error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(plan.Next("rewarded").kind, Kind::CloseBeforeReward);
  const PlannedFault slow = plan.Next("rewarded");
  EXPECT_EQ(slow.kind, Kind::RewardAfterClose);
  EXPECT_DOUBLE_EQ(slow.value, 0.1);
  // Comments and blank lines count, so the second rewarded line is number 5 and not 2.
  EXPECT_EQ(slow.line, 5);
  EXPECT_EQ(plan.Next("rewarded").kind, Kind::Ok);  // used up
  EXPECT_EQ(plan.Next("interstitial").kind, Kind::LoadFail);
  EXPECT_EQ(plan.Next("interstitial").kind, Kind::FailToShow);
  EXPECT_EQ(plan.Next("banner").kind, Kind::LoadFail);
  EXPECT_EQ(plan.Next("app-open").kind, Kind::FailToShow);
  EXPECT_EQ(plan.Next("app-open").kind, Kind::LoadFail);
  EXPECT_EQ(plan.Next("app-open").kind, Kind::Ok);
  EXPECT_DOUBLE_EQ(plan.Next("impression").value, 0.0015);
  // One impression line is still waiting; Next takes it out, and that leaves the plan empty.
  EXPECT_FALSE(plan.Empty());
  EXPECT_EQ(plan.Next("impression").kind, Kind::NoRevenue);
  EXPECT_TRUE(plan.Empty());
}

TEST(FaultPlanTest, ABadLineIsNamedByItsNumber) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"video fail-to-show", "plan.txt:1: unknown advert format \"video\""},
      {"rewarded ok\nrewarded explode", "plan.txt:2: expected \"rewarded\" followed by one of:"},
      {"interstitial close-before-reward", "plan.txt:1: expected \"interstitial\" followed by one of:"},
      {"rewarded", "plan.txt:1: expected \"rewarded\" followed by one of:"},
      {"\n\nrewarded reward-after-close", "plan.txt:3: \"rewarded reward-after-close\" needs one number"},
      {"rewarded reward-after-close -1", "needs one number of 0 or more"},
      {"impression revenue lots", "needs one number"},
      {"banner ok now", "plan.txt:1: \"banner ok\" takes nothing after it"},
      {"app-open close-before-reward", "plan.txt:1: expected \"app-open\" followed by one of: ok, load-fail, fail-to-show"},
  };
  for (const Case& c : cases) {
    std::string error;
    const FaultPlan plan = Parse(c.text, error);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    // One bad line empties the whole plan, even when a good line such as "rewarded ok" came before
    // it.
    EXPECT_TRUE(plan.Empty()) << c.text;
  }
}

TEST(FaultPlanTest, AMissingFileIsNamed) {
  std::string error;
  FaultPlan::Load("/nonexistent/plan.txt", error);
  EXPECT_EQ(error, "cannot read the advert plan \"/nonexistent/plan.txt\"");
}

// ---- One result per rewarded show ----

TEST(RewardArbiterTest, TheFirstDecidingEventWinsAndNothingIsDecidedTwice) {
  using O = RewardArbiter::Outcome;
  struct Case {
    const char* name;
    std::vector<std::string> events;  // request, reward, close, grace (of the last close), fail
    std::vector<O> results;
  };
  const Case cases[] = {
      {"rewarded then closed", {"request", "reward", "close", "grace"}, {O::Success}},
      {"closed without a reward", {"request", "close", "grace"}, {O::Fail}},
      {"a reward just after the close", {"request", "close", "reward", "grace"}, {O::Success}},
      {"failed to show", {"request", "fail"}, {O::Fail}},
      {"no show under way", {"reward", "close", "grace", "fail"}, {}},
      {"every later event ignored", {"request", "reward", "reward", "fail", "close", "grace"}, {O::Success}},
      {"a second close", {"request", "close", "close", "grace"}, {O::Fail}},
      {"two shows", {"request", "fail", "request", "reward"}, {O::Fail, O::Success}},
  };
  for (const Case& c : cases) {
    RewardArbiter arbiter;
    std::vector<O> results;
    // The show number of the last close that returned one. A close that returns nothing leaves it
    // as it was, and a grace with no number to give is skipped.
    std::optional<int> closing;
    // None means that an event decided nothing. Dropping it leaves the decisions alone: request,
    // close, reward, grace gives Success from the reward and None from the grace, so one result.
    const auto keep = [&results](O o) {
      if (o != O::None) results.push_back(o);
    };
    for (const std::string& e : c.events) {
      if (e == "request") arbiter.Requested();
      if (e == "reward") keep(arbiter.Rewarded());
      if (e == "fail") keep(arbiter.FailedToShow());
      if (e == "close") {
        if (auto show = arbiter.Closed()) closing = show;
      }
      if (e == "grace" && closing) keep(arbiter.GraceEnded(*closing));
    }
    EXPECT_EQ(results, c.results) << c.name;
    EXPECT_TRUE(arbiter.IsRewarded()) << c.name;  // nothing left waiting
  }
}

TEST(RewardArbiterTest, TheGraceOfAnEarlierShowDoesNotDecideTheNextOne) {
  RewardArbiter arbiter;
  arbiter.Requested();
  const auto first = arbiter.Closed();
  ASSERT_TRUE(first);
  // The second request takes the place of the first show, whose number no longer matches when its
  // grace ends. Without that number the old grace would fail the show now on screen.
  arbiter.Requested();  // a new show before the first one's grace ran out
  EXPECT_EQ(arbiter.GraceEnded(*first), RewardArbiter::Outcome::None);
  // The second show is still open to either result after the stale grace, and its own reward then
  // decides it.
  EXPECT_FALSE(arbiter.IsRewarded());
  EXPECT_EQ(arbiter.Rewarded(), RewardArbiter::Outcome::Success);
}

}  // namespace
}  // namespace gemglide

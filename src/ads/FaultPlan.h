// FaultPlan: what the house network does with its next requests, for tests
// and maintainers who want to see the game cope with a misbehaving network.
//
// One line per upcoming request of a format, taken in order; a format whose
// lines are used up behaves normally. Blank lines and lines starting with
// '#' are skipped.
//   rewarded ok | fail-to-show | close-before-reward | reward-after-close SECONDS
//   interstitial ok | load-fail | fail-to-show
//   app-open ok | load-fail | fail-to-show
//   banner ok | load-fail
//   impression revenue AMOUNT | no-revenue
// A rewarded line is used by the next show; an interstitial, app-open or
// banner line by the next load (fail-to-show then applies to that advert's
// show); an impression line by the next impression (an app-open advert's
// revenue comes as its paid event).
#pragma once

#include <deque>
#include <istream>
#include <map>
#include <string>

namespace gemglide {

struct PlannedFault {
  enum class Kind { Ok, FailToShow, CloseBeforeReward, RewardAfterClose, LoadFail, Revenue, NoRevenue };
  Kind kind = Kind::Ok;
  double value = 0.0;  // seconds after the close, or the revenue
  int line = 0;        // 0 when no line asked for it
};

class FaultPlan {
 public:
  // The plan of a file's text; error names source and line when a line is
  // not one of the forms above (the plan is then empty).
  static FaultPlan Parse(std::istream& in, const std::string& source, std::string& error);
  // The plan in a file; error also when it cannot be read.
  static FaultPlan Load(const std::string& path, std::string& error);

  // The next planned behaviour of format ("rewarded", "interstitial",
  // "app-open", "banner", "impression"), Ok when none is left.
  PlannedFault Next(const std::string& format);
  bool Empty() const;

 private:
  std::map<std::string, std::deque<PlannedFault>> _lines;
};

}  // namespace gemglide

/*
 * Turns plan text into one queue of planned outcomes per advert format and hands them out one at a
 * time. Load opens the file and gives it to Parse, which checks each line against the kForms table
 * and stops at the first bad one. Next then removes entries from the front, so reading a plan uses
 * it up.
 */
#include "ads/FaultPlan.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace gemglide {

namespace {

struct Form {
  const char* format;
  const char* outcome;
  PlannedFault::Kind kind;
  bool takesNumber;
};

// The single list of accepted lines: both the matching and the error texts read it. The format
// list in the unknown-format message is written out by hand and must be kept in step.
const Form kForms[] = {
    {"rewarded", "ok", PlannedFault::Kind::Ok, false},
    {"rewarded", "fail-to-show", PlannedFault::Kind::FailToShow, false},
    {"rewarded", "close-before-reward", PlannedFault::Kind::CloseBeforeReward, false},
    {"rewarded", "reward-after-close", PlannedFault::Kind::RewardAfterClose, true},
    {"interstitial", "ok", PlannedFault::Kind::Ok, false},
    {"interstitial", "load-fail", PlannedFault::Kind::LoadFail, false},
    {"interstitial", "fail-to-show", PlannedFault::Kind::FailToShow, false},
    {"app-open", "ok", PlannedFault::Kind::Ok, false},
    {"app-open", "load-fail", PlannedFault::Kind::LoadFail, false},
    {"app-open", "fail-to-show", PlannedFault::Kind::FailToShow, false},
    {"banner", "ok", PlannedFault::Kind::Ok, false},
    {"banner", "load-fail", PlannedFault::Kind::LoadFail, false},
    {"impression", "revenue", PlannedFault::Kind::Revenue, true},
    {"impression", "no-revenue", PlannedFault::Kind::NoRevenue, false},
};

// An empty result also tells Parse that the format is unknown.
std::string FormsOf(const std::string& format) {
  std::string list;
  for (const Form& f : kForms) {
    if (format != f.format) continue;
    if (!list.empty()) list += ", ";
    list += std::string(f.outcome) + (f.takesNumber ? " NUMBER" : "");
  }
  return list;
}

// The length check refuses trailing text such as "3s", and isfinite refuses "inf" and "nan", which
// stod accepts. Text that is no number or is out of range makes stod throw, which counts as a
// refusal.
bool ParseNumber(const std::string& text, double& value) {
  try {
    std::size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value) && value >= 0.0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// error is written only on failure, so the caller should pass it in empty.
FaultPlan FaultPlan::Parse(std::istream& in, const std::string& source, std::string& error) {
  FaultPlan plan;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::istringstream words(raw);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    // Words are split on white space first, so an indented '#' also starts a comment.
    if (tokens.empty() || tokens[0][0] == '#') continue;
    // Returns a fresh empty plan, so the good lines before a bad one are dropped too.
    const auto fail = [&](const std::string& why) {
      error = source + ":" + std::to_string(number) + ": " + why;
      return FaultPlan{};
    };
    const std::string& format = tokens[0];
    const std::string forms = FormsOf(format);
    if (forms.empty()) return fail("unknown advert format \"" + format + "\" (rewarded, interstitial, app-open, banner, impression)");
    const Form* form = nullptr;
    for (const Form& f : kForms) {
      if (format == f.format && tokens.size() > 1 && tokens[1] == f.outcome) form = &f;
    }
    if (!form) return fail("expected \"" + format + "\" followed by one of: " + forms);
    PlannedFault fault{form->kind, 0.0, number};
    if (form->takesNumber) {
      if (tokens.size() != 3 || !ParseNumber(tokens[2], fault.value))
        return fail("\"" + format + " " + form->outcome + "\" needs one number of 0 or more");
    } else if (tokens.size() != 2) {
      return fail("\"" + format + " " + form->outcome + "\" takes nothing after it");
    }
    plan._lines[format].push_back(fault);
  }
  return plan;
}

FaultPlan FaultPlan::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the advert plan \"" + path + "\"";
    return {};
  }
  return Parse(in, path, error);
}

PlannedFault FaultPlan::Next(const std::string& format) {
  auto it = _lines.find(format);
  if (it == _lines.end() || it->second.empty()) return {};
  PlannedFault next = it->second.front();
  it->second.pop_front();
  return next;
}

bool FaultPlan::Empty() const {
  for (const auto& [format, lines] : _lines) {
    // Used-up queues stay in the map, so the map's own size would not tell.
    if (!lines.empty()) return false;
  }
  return true;
}

}  // namespace gemglide

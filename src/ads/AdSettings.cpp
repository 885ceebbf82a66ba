/*
 * Fills the ad settings from a JSON object or from environment variables, changing a copy of the
 * given base and returning it. Both readers go through the same three setters, which check the
 * value and throw with the name of the setting; an absent setting keeps the base's value. Passing
 * the result of FromJson to WithEnvironment lets the environment win.
 */
#include "ads/AdSettings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "ads/HouseAdNetwork.h"

namespace gemglide {

namespace {

constexpr const char* kPlanPrefix = "plan:";

struct SecondsField {
  const char* member;
  const char* variable;
  float AdSettings::*field;
};

// Both readers walk this table, so a new row is accepted from JSON and the environment alike.
const SecondsField kSeconds[] = {
    {"ad_card_seconds", "GEMGLIDE_AD_CARD_SECONDS", &AdSettings::cardSeconds},
    {"ad_close_seconds", "GEMGLIDE_AD_CLOSE_SECONDS", &AdSettings::closeDelaySeconds},
    {"ad_cap_seconds", "GEMGLIDE_AD_CAP_SECONDS", &AdSettings::capSeconds},
};

// "house", "off" or "plan:FILE"; where names the setting in the message.
void SetMode(AdSettings& s, const std::string& text, const std::string& where) {
  if (text == "house") {
    s.mode = AdSettings::Mode::House;
  } else if (text == "off") {
    s.mode = AdSettings::Mode::Off;
  } else if (text.rfind(kPlanPrefix, 0) == 0 && text.size() > std::string(kPlanPrefix).size()) {
    s.mode = AdSettings::Mode::Plan;
    // "plan:a.json" gives the file "a.json"; a bare "plan:" fails the length test above and is
    // refused.
    s.planFile = text.substr(std::string(kPlanPrefix).size());
  } else {
    throw std::runtime_error(where + " must be house, off or plan:FILE, not \"" + text + "\"");
  }
}

void SetSeconds(AdSettings& s, float AdSettings::*field, double value, const std::string& where) {
  // NaN compares false with both bounds, so isfinite is what rejects it. The bounds 0 and
  // MaxSeconds themselves are accepted.
  if (!std::isfinite(value) || value < 0.0 || value > AdSettings::MaxSeconds)
    throw std::runtime_error(where + " must be a number of seconds from 0 to " +
                             std::to_string(static_cast<int>(AdSettings::MaxSeconds)));
  s.*field = static_cast<float>(value);
}

void SetAppKey(AdSettings& s, const std::string& key, const std::string& where) {
  if (!HouseAdNetwork::IsValidAppKey(key)) throw std::runtime_error(where + " must be 9 lowercase hexadecimal characters");
  s.appKey = key;
}

}  // namespace

AdSettings AdSettings::FromJson(const nlohmann::json& root, const std::string& source, AdSettings base) {
  const auto where = [&source](const char* member) { return source + ": \"" + member + "\""; };
  if (root.contains("ads")) {
    if (!root["ads"].is_string()) throw std::runtime_error(where("ads") + " must be a string");
    SetMode(base, root["ads"].get<std::string>(), where("ads"));
  }
  for (const SecondsField& f : kSeconds) {
    if (!root.contains(f.member)) continue;
    if (!root[f.member].is_number()) throw std::runtime_error(where(f.member) + " must be a number of seconds");
    SetSeconds(base, f.field, root[f.member].get<double>(), where(f.member));
  }
  if (root.contains("ad_app_key")) {
    if (!root["ad_app_key"].is_string()) throw std::runtime_error(where("ad_app_key") + " must be a string");
    SetAppKey(base, root["ad_app_key"].get<std::string>(), where("ad_app_key"));
  }
  return base;
}

AdSettings AdSettings::WithEnvironment(AdSettings base) {
  if (const char* v = std::getenv("GEMGLIDE_ADS"); v && *v) SetMode(base, v, "GEMGLIDE_ADS");
  for (const SecondsField& f : kSeconds) {
    const char* v = std::getenv(f.variable);
    // An empty variable counts as unset.
    if (!v || !*v) continue;
    const std::string text = v;
    double value = -1.0;
    try {
      std::size_t used = 0;
      value = std::stod(text, &used);
      // stod stops at the first character it cannot use: "5s" gives 5 with 1 of 2 characters used.
      // The mismatch turns it into -1, which SetSeconds refuses under the variable's name; text
      // without a number throws and ends the same way.
      if (used != text.size()) value = -1.0;
    } catch (const std::exception&) {
      value = -1.0;
    }
    SetSeconds(base, f.field, value, f.variable);
  }
  if (const char* v = std::getenv("GEMGLIDE_AD_APP_KEY"); v && *v) SetAppKey(base, v, "GEMGLIDE_AD_APP_KEY");
  return base;
}

}  // namespace gemglide

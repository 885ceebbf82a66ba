/*
 * Stores prop counts as a JSON object keyed by prop id; reading clears the old map before filling
 * it.
 */
#include "profile/PlayerRecords.h"

namespace gemglide {

void to_json(nlohmann::json& j, const PropData& props) { j = props.counts; }

void from_json(const nlohmann::json& j, PropData& props) {
  recordjson::RequireObject(j, "PropData");
  props.counts.clear();
  for (const auto& [id, value] : j.items()) {
    recordjson::ReadMember(j, id.c_str(), props.counts[id]);
  }
}

}  // namespace gemglide

// AdLog: the ad layer's account of every request it makes, every event the
// plug-in reports and every result it delivers, one line each with "op",
// "format", "purpose" (the play type, when there is one) and the result's
// text — what the headless trace writes as its "ad" lines. Lines written on
// another thread are handed to the main thread, where the sink runs.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

class AdLog {
 public:
  using Sink = std::function<void(const nlohmann::json& fields)>;
  static void SetSink(Sink sink);

  // format and purpose are left out when empty; extra members are added.
  static void Write(const std::string& op, const std::string& format, const std::string& purpose = "",
                    const nlohmann::json& extra = nlohmann::json::object());
};

}  // namespace gemglide

// NativeSource: what the event log asks of the host app's native side —
// the device and installation facts, the static calls "getTimeStamp",
// "getIp" and "getNetworkStatus", and how the network is reachable.
//
// The platform bridge supplies a real one where a native side exists; this
// base answers "none" to everything, which the records carry as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

class NativeSource {
 public:
  virtual ~NativeSource() = default;
  // The device facts as a JSON object ("sdk_int", "version", "country", ...).
  virtual std::optional<nlohmann::json> NativeData() { return std::nullopt; }
  virtual std::optional<std::string> CallString(const std::string& method) {
    (void)method;
    return std::nullopt;
  }
  virtual std::optional<std::int64_t> CallLong(const std::string& method) {
    (void)method;
    return std::nullopt;
  }
  virtual NetworkReachability Reachability() { return NetworkReachability::NotReachable; }
};

}  // namespace gemglide

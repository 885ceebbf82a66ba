// H5TrackManager: the attribution start. One instance, made on first use
// under its own lock; the native side's consent notice asks it to start the
// attribution services, which this build does not have, so both starts do
// nothing, and the permission flag they would set stays false.
#pragma once

#include <mutex>

namespace gemglide {

class H5TrackManager {
 public:
  static H5TrackManager& Instance();

  void InitAppsFlyer() {}
  void InitFlurry() {}
  // The stored permission flag; nothing sets it.
  bool IsGranted() const { return _granted; }

 private:
  H5TrackManager() = default;
  bool _granted = false;
};

}  // namespace gemglide

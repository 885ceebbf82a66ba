/*
 * Builds the single instance on the first call, under a lock, and returns the same one afterwards.
 */
#include "analytics/H5TrackManager.h"

#include <memory>

namespace gemglide {

H5TrackManager& H5TrackManager::Instance() {
  static std::mutex lock;
  static std::unique_ptr<H5TrackManager> instance;
  std::lock_guard<std::mutex> guard(lock);
  if (!instance) instance.reset(new H5TrackManager());
  return *instance;
}

}  // namespace gemglide

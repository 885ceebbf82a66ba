// HouseAppOpenSource: the house network as the network of the app-open
// advert, which the consent flow starts once the player allows adverts.
//
// Each load makes one numbered advert that shows once. The network's
// events come from its event thread; this source hands every one of them
// to the main thread before it touches the consent flow (as the flow asks
// of its network), and writes the trace's "ad" lines of format "app-open":
// load, ready, load-fail, show, shown, impression, paid (when the
// impression earned something), close and show-fail.
#pragma once

#include <memory>
#include <string>

#include "shell/AppOpenAdSource.h"

namespace gemglide {

class HouseAdNetwork;

class HouseAppOpenSource : public AppOpenAdSource {
 public:
  static constexpr const char* kCurrency = "USD";
  static constexpr double kMicrosPerUnit = 1000000.0;

  explicit HouseAppOpenSource(std::shared_ptr<HouseAdNetwork> network);
  ~HouseAppOpenSource() override;
  HouseAppOpenSource(const HouseAppOpenSource&) = delete;
  HouseAppOpenSource& operator=(const HouseAppOpenSource&) = delete;

  void Initialize(std::function<void()> done) override;
  void Load(const std::string& adUnitId, LoadDone done) override;

  // What the handlers on the event thread share with the source.
  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace gemglide

// AppOpenAdSource: what the consent flow needs of the network that serves
// the app-open advert — start it, load an advert for an ad unit, and the
// loaded advert with its events. The advertising layer implements it; tests
// use a double. Every callback and event arrives on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gemglide {

struct AppOpenAdEvents {
  std::function<void(std::int64_t valueMicros, const std::string& currencyCode)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenContentOpened;
  std::function<void()> fullScreenContentClosed;
  std::function<void(const std::string& error)> fullScreenContentFailed;
};

class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  // What the network says about the load, for the log.
  virtual std::string ResponseInfo() const = 0;
  virtual void SetEvents(AppOpenAdEvents events) = 0;
};

class AppOpenAdSource {
 public:
  // An advert, or an error; both empty is a fault of the source.
  using LoadDone = std::function<void(std::shared_ptr<AppOpenAd> ad, const std::string& error)>;

  virtual ~AppOpenAdSource() = default;
  virtual void SetRaiseEventsOnMainThread(bool /*onMainThread*/) {}
  // Pausing the app while an advert shows, where the platform does (iOS).
  virtual void SetPauseOnBackground(bool /*pause*/) {}
  virtual void Initialize(std::function<void()> done) = 0;
  virtual void Load(const std::string& adUnitId, LoadDone done) = 0;
};

}  // namespace gemglide

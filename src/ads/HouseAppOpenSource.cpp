/*
 * Joins the house network's numbered app-open adverts to the AppOpenAd objects the consent flow
 * holds. Load asks the network for a number and files the caller's callback under it; the
 * network's later events carry that number and are queued for the main thread, where Core finds
 * the waiting callback or the advert handed out. Calls on an advert go straight to the network
 * with the same number. Core is shared with the handlers, so it can outlive the source, and its
 * alive flag then turns late events into nothing.
 */
#include "ads/HouseAppOpenSource.h"

#include <atomic>
#include <cmath>
#include <map>

#include "ads/AdLog.h"
#include "ads/HouseAdNetwork.h"
#include "tasks/MainThreadTask.h"

namespace gemglide {

namespace {

constexpr const char* kFormat = "app-open";

// One advert of the network, as the consent flow holds it.
class HouseAppOpenAd : public AppOpenAd {
 public:
  // Holds the network weakly: an advert kept by the flow does not keep the network alive, and its
  // calls then find nothing to act on.
  HouseAppOpenAd(std::weak_ptr<HouseAdNetwork> network, int number) : _network(std::move(network)), _number(number) {}

  bool CanShowAd() const override {
    const auto network = _network.lock();
    return !_destroyed && network && network->CanShowAppOpen(_number);
  }
  void Show() override {
    AdLog::Write("show", kFormat, "", {{"advert", _number}});
    if (const auto network = _network.lock()) network->ShowAppOpen(_number);
  }
  void Destroy() override {
    // Marked even when the network is gone, so CanShowAd stays false from here on.
    _destroyed = true;
    if (const auto network = _network.lock()) network->DestroyAppOpen(_number);
  }
  std::string ResponseInfo() const override {
    return std::string(HouseAdNetwork::kName) + " app-open advert " + std::to_string(_number);
  }
  void SetEvents(AppOpenAdEvents events) override { _events = std::move(events); }
  const AppOpenAdEvents& Events() const { return _events; }

 private:
  std::weak_ptr<HouseAdNetwork> _network;
  int _number = 0;
  bool _destroyed = false;
  AppOpenAdEvents _events;
};

}  // namespace

// Read and written on the main thread only, apart from alive.
struct HouseAppOpenSource::Core {
  // Weak because the network keeps handlers that own this Core; a strong pointer back would form a
  // cycle that never frees either.
  std::weak_ptr<HouseAdNetwork> network;
  std::atomic<bool> alive{true};
  std::map<int, LoadDone> loads;                           // waiting for their advert
  std::map<int, std::weak_ptr<HouseAppOpenAd>> adverts;  // handed out

  // Gives null for an unknown number or an advert its holder has dropped. The returned pointer
  // keeps the advert alive while one of its callbacks runs, even if that callback lets go of it.
  std::shared_ptr<HouseAppOpenAd> Advert(int number) {
    const auto it = adverts.find(number);
    return it == adverts.end() ? nullptr : it->second.lock();
  }

  // Ends one load. A number with no waiting load, such as a second report for the same one, is
  // ignored without a trace line.
  void Loaded(int number, const std::string& error) {
    const auto it = loads.find(number);
    if (it == loads.end()) return;
    // Taken out of the map before it is called, so the callback may start another load without
    // upsetting this entry.
    LoadDone done = std::move(it->second);
    loads.erase(it);
    if (!error.empty()) {
      AdLog::Write("load-fail", kFormat, "", {{"advert", number}, {"error", error}});
      if (done) done(nullptr, error);
      return;
    }
    AdLog::Write("ready", kFormat, "", {{"advert", number}});
    auto ad = std::make_shared<HouseAppOpenAd>(network, number);
    // Drops entries whose adverts are gone, so the map does not grow with each load.
    std::erase_if(adverts, [](const auto& entry) { return entry.second.expired(); });
    adverts[number] = ad;
    if (done) done(ad, "");
  }

  // The trace lines are written even if the advert has been dropped; only its callbacks are
  // skipped. Without a revenue the trace holds null and no paid event follows.
  void Impression(int number, std::optional<double> revenue) {
    const auto ad = Advert(number);
    AdLog::Write("impression", kFormat, "",
                 {{"advert", number}, {"network", HouseAdNetwork::kName},
                  {"revenue", revenue ? nlohmann::json(*revenue) : nlohmann::json(nullptr)}});
    if (ad && ad->Events().impressionRecorded) ad->Events().impressionRecorded();
    if (!revenue) return;
    // The ad SDK reports what an impression earned in micro-units.
    const auto micros = static_cast<std::int64_t>(std::llround(*revenue * kMicrosPerUnit));
    AdLog::Write("paid", kFormat, "", {{"advert", number}, {"value_micros", micros}, {"currency", kCurrency}});
    if (ad && ad->Events().paid) ad->Events().paid(micros, kCurrency);
  }

  // Runs action on the main thread in a later frame, while the source lives.
  static void OnMain(const std::shared_ptr<Core>& core, std::function<void(Core&)> action) {
    // The task owns a share of Core, so the flag can still be read after the source is gone. It is
    // tested when the task runs, not when it is queued, which also stops tasks already waiting.
    MainThreadTask::AddTask(
        [core, action = std::move(action)] {
          if (core->alive) action(*core);
        },
        false);
  }
};

HouseAppOpenSource::HouseAppOpenSource(std::shared_ptr<HouseAdNetwork> network) : _core(std::make_shared<Core>()) {
  _core->network = network;
  if (!network) return;
  // The handlers capture this pointer and not the source itself, which may be destroyed before
  // they are called.
  const std::shared_ptr<Core> core = _core;
  HouseAdNetwork::AppOpenEvents events;
  events.loaded = [core](int number, const std::string& error) {
    Core::OnMain(core, [number, error](Core& c) { c.Loaded(number, error); });
  };
  events.opened = [core](int number) {
    Core::OnMain(core, [number](Core& c) {
      AdLog::Write("shown", kFormat, "", {{"advert", number}});
      const auto ad = c.Advert(number);
      if (ad && ad->Events().fullScreenContentOpened) ad->Events().fullScreenContentOpened();
    });
  };
  events.impression = [core](int number, std::optional<double> revenue) {
    Core::OnMain(core, [number, revenue](Core& c) { c.Impression(number, revenue); });
  };
  events.closed = [core](int number) {
    Core::OnMain(core, [number](Core& c) {
      AdLog::Write("close", kFormat, "", {{"advert", number}});
      const auto ad = c.Advert(number);
      if (ad && ad->Events().fullScreenContentClosed) ad->Events().fullScreenContentClosed();
    });
  };
  events.failedToOpen = [core](int number, const std::string& error) {
    Core::OnMain(core, [number, error](Core& c) {
      AdLog::Write("show-fail", kFormat, "", {{"advert", number}, {"error", error}});
      const auto ad = c.Advert(number);
      if (ad && ad->Events().fullScreenContentFailed) ad->Events().fullScreenContentFailed(error);
    });
  };
  events.clicked = [core](int number) {
    Core::OnMain(core, [number](Core& c) {
      AdLog::Write("clicked", kFormat, "", {{"advert", number}});
      const auto ad = c.Advert(number);
      if (ad && ad->Events().clicked) ad->Events().clicked();
    });
  };
  network->SubscribeAppOpen(std::move(events));
}

HouseAppOpenSource::~HouseAppOpenSource() {
  // Cleared before the handlers are replaced with empty ones, so events arriving in between do
  // nothing. Loads still waiting never get their callback.
  _core->alive = false;
  if (const auto network = _core->network.lock()) network->SubscribeAppOpen({});
}

// Calls done before returning, with or without a network.
void HouseAppOpenSource::Initialize(std::function<void()> done) {
  if (const auto network = _core->network.lock()) network->InitializeAppOpen();
  if (done) done();
}

void HouseAppOpenSource::Load(const std::string& adUnitId, LoadDone done) {
  const auto network = _core->network.lock();
  if (!network) {
    // This failure is reported inside the call itself, whereas a network's answer comes in a later
    // frame.
    if (done) done(nullptr, "there is no advert network");
    return;
  }
  const int number = network->LoadAppOpen();
  AdLog::Write("load", kFormat, "", {{"advert", number}, {"ad_unit", adUnitId}});
  // Filing the callback after the load has started is early enough: even an immediate answer is
  // queued for a later frame, when the entry is in place.
  _core->loads[number] = std::move(done);
}

}  // namespace gemglide

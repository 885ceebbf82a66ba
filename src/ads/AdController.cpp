/*
 * Drives the mediation plug-in and turns its events into game results, trace lines and analytics.
 * Start subscribes the handlers, initialises the plug-in and, after a delay, loads the first
 * interstitial and banner. The handlers capture the shared Core instead of the controller and
 * queue controller work through MainThreadTask, where the alive flag is checked before the
 * controller is touched. Rewarded events are settled by the arbiter in Core, while interstitial
 * events drive the reload cycle and its retry delay.
 */
#include "ads/AdController.h"

#include <atomic>
#include <mutex>

#include "ads/AdAnalytics.h"
#include "ads/AdLog.h"
#include "ads/ManagerAd.h"
#include "ads/RewardArbiter.h"
#include "data/Log.h"
#include "engine/Delay.h"
#include "tasks/MainThreadTask.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr const char* kRewarded = "rewarded";
// Also sent to analytics as the ad type, so a change here reaches more than the trace.
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kBanner = "banner";
constexpr const char* kCurrency = "USD";
// The kinds of advert a click is reported for.
constexpr int kClickedRewarded = 1;
constexpr int kClickedInterstitial = 2;

struct Configuration {
  std::shared_ptr<MediationPlugin> plugin;
  std::string appKey;
};

// Held outside the controller, so the plug-in and key can be set before one exists.
Configuration& Config() {
  static Configuration config;
  return config;
}

// The trace's name of an ad unit.
std::string FormatOfUnit(const std::string& unit) {
  // Clicks and impressions name the unit "rewardedvideo" where the trace says "rewarded"; other
  // names pass through unchanged.
  if (unit == "rewardedvideo") return kRewarded;
  return unit;
}

}  // namespace

// What the event handlers share with the controller: the arbiter, the
// purposes for the trace, and whether the controller is still there. The
// handlers hold the core, never the component.
struct AdController::Core {
  RewardArbiter arbiter;
  // Cleared by OnDestroy and by the destructor. Tasks queued earlier then find it false and do
  // nothing, which keeps them off a dangling controller pointer.
  std::atomic<bool> alive{true};
  AdController* controller = nullptr;  // read on the main thread only, while alive
  // Guards the two purpose strings, which the show methods write while an event on another thread
  // may be reading them.
  std::mutex mutex;
  std::string rewardedPurpose;
  std::string interstitialPurpose;

  // Returns a copy made under the lock, so the caller's string stays intact when a later show
  // replaces the purpose.
  std::string RewardedPurpose() {
    std::lock_guard<std::mutex> lock(mutex);
    return rewardedPurpose;
  }
  std::string InterstitialPurpose() {
    std::lock_guard<std::mutex> lock(mutex);
    return interstitialPurpose;
  }
};

namespace {

// Runs action on the main thread in a later frame, if the controller is
// still there then.
void OnMain(const std::shared_ptr<AdController::Core>& core, std::function<void(AdController&)> action) {
  MainThreadTask::AddTask(
      [core, action = std::move(action)] {
        // The task owns a reference to the core, so the flag can still be read after the
        // controller is gone.
        if (core->alive && core->controller) action(*core->controller);
      },
      false);
}

// Hands a decided rewarded result to the main thread.
void Deliver(const std::shared_ptr<AdController::Core>& core, RewardArbiter::Outcome outcome) {
  // Events that settle nothing end here, so the handlers can pass on the arbiter's answer
  // unchecked.
  if (outcome == RewardArbiter::Outcome::None) return;
  const std::string result = outcome == RewardArbiter::Outcome::Success ? "success" : "fail";
  MainThreadTask::AddTask(
      [core, result] {
        if (core->alive) ManagerAd::OnRewardAdClose(result);
      },
      false);
}

}  // namespace

AdController::AdController() : _core(std::make_shared<Core>()) { _core->controller = this; }
// A copy gets its own Core, so it shares neither the arbiter's state nor the alive flag with the
// original, and destroying one does not silence the other's queued tasks. The retry delay and the
// armed flag are not copied and start at their defaults.
AdController::AdController(const AdController& other)
    : SingletonComponent<AdController>(other), idAds(other.idAds), _core(std::make_shared<Core>()) {
  _core->controller = this;
}
AdController::~AdController() { _core->alive = false; }

// Must run before Start, which subscribes the handlers to the plug-in configured at that moment;
// other calls look the plug-in up anew each time.
void AdController::Configure(std::shared_ptr<MediationPlugin> plugin, std::string appKey) {
  Config() = {std::move(plugin), std::move(appKey)};
}

MediationPlugin* AdController::Plugin() { return Config().plugin.get(); }

void AdController::ResetState() {
  Config() = {};
  // The callbacks are static, so without this they would outlive the controller together with
  // whatever they captured.
  AdRewarded = nullptr;
  AdClosed = nullptr;
  OnInterClosed = nullptr;
  ResetSingleton();
}

// Builds the event table for Subscribe. The lambdas may run on the plug-in's threads, so they
// touch just the core, the trace and the task queue, and leave whatever needs the controller to
// OnMain.
MediationEvents AdController::Handlers() {
  MediationEvents e;
  const std::shared_ptr<Core> core = _core;
  e.rewardedVideoStarted = [core] { AdLog::Write("shown", kRewarded, core->RewardedPurpose()); };
  e.rewardedVideoRewarded = [core] {
    AdLog::Write("reward", kRewarded, core->RewardedPurpose());
    Deliver(core, core->arbiter.Rewarded());
  };
  e.rewardedVideoFailedToShow = [core] {
    AdLog::Write("show-fail", kRewarded, core->RewardedPurpose());
    Deliver(core, core->arbiter.FailedToShow());
  };
  e.rewardedVideoClosed = [core] {
    AdLog::Write("close", kRewarded, core->RewardedPurpose());
    // A reward that arrives just after the close still counts: the fail
    // waits for the grace time, on the game's clock.
    if (const auto show = core->arbiter.Closed()) {
      // The number that Closed returned goes back to GraceEnded, which ties the delayed decision
      // to this show, as another may have been requested by then. The wait needs the controller's
      // node and is therefore started through OnMain.
      const int number = *show;
      OnMain(core, [core, number](AdController& c) {
        Delay::Run([core, number] { Deliver(core, core->arbiter.GraceEnded(number)); },
                   RewardArbiter::CloseGraceSeconds, &c.GetNode());
      });
    }
  };
  e.interstitialReady = [core] {
    AdLog::Write("ready", kInterstitial);
    // Ends a run of failures: the next failed load waits 10 s again.
    OnMain(core, [](AdController& c) { c.waitFailTime = 0; });
  };
  e.interstitialLoadFailed = [core] { OnMain(core, [](AdController& c) { c.OnInterstitialLoadFailed(); }); };
  e.interstitialShown = [core] {
    AdLog::Write("shown", kInterstitial, core->InterstitialPurpose());
    // Requests the next advert while this one is still on screen; the close requests a load as
    // well.
    OnMain(core, [](AdController& c) { c.LoadInterstitialAd(); });
  };
  e.interstitialClosed = [core] {
    AdLog::Write("close", kInterstitial, core->InterstitialPurpose());
    OnMain(core, [](AdController& c) { c.OnInterstitialClosed(); });
  };
  e.interstitialFailedToShow = [core] {
    AdLog::Write("show-fail", kInterstitial, core->InterstitialPurpose());
    OnMain(core, [](AdController& c) { c.OnInterstitialFailedToShow(); });
  };
  e.bannerLoaded = [] { AdLog::Write("ready", kBanner); };
  e.bannerLoadFailed = [] { AdLog::Write("load-fail", kBanner); };
  e.impressionDataReady = [core](const ImpressionData& data) {
    OnMain(core, [data](AdController& c) { c.OnImpression(data); });
  };
  e.adClicked = [core](const std::string& unit) {
    const std::string format = FormatOfUnit(unit);
    const std::string purpose = format == kRewarded ? core->RewardedPurpose() : core->InterstitialPurpose();
    AdLog::Write("clicked", format, purpose);
    const int adType = format == kRewarded ? kClickedRewarded : kClickedInterstitial;
    OnMain(core, [adType](AdController&) { ManagerAd::OnAdClk(adType); });
  };
  return e;
}

void AdController::Start() {
  MediationPlugin* plugin = Plugin();
  if (!plugin) {
    Log::Info(Tag, "no adverts in this run");
    return;
  }
  idAds = Config().appKey;
  // Subscribed before Initialize, so events raised during initialisation already find their
  // handlers.
  plugin->Subscribe(Handlers());
  std::string why;
  if (!plugin->Initialize(idAds, AdUnits(), why)) {
    Log::Error(Tag, "the ad plug-in did not start", why);
    return;
  }
  Delay::Run(
      [this] {
        LoadInterstitialAd();
        LoadBanner();
      },
      LoadDelaySeconds, &GetNode());
}

void AdController::OnDestroy() {
  // The flag is cleared first, so queued tasks stop acting on the controller before the plug-in's
  // handlers are replaced by empty ones.
  _core->alive = false;
  if (MediationPlugin* plugin = Plugin()) plugin->Subscribe({});
  SingletonComponent<AdController>::OnDestroy();
}

void AdController::OnApplicationPause(bool paused) {
  if (MediationPlugin* plugin = Plugin()) plugin->OnApplicationPause(paused);
}

void AdController::ShowRewardBasedVideo(std::function<void()> onReward, std::function<void()> onClose,
                                        const std::string& purpose) {
  {
    // Stored before the arbiter and the plug-in are called, so the trace lines of the coming
    // events name this show.
    std::lock_guard<std::mutex> lock(_core->mutex);
    _core->rewardedPurpose = purpose;
  }
  // The arbiter hears of the show before availability is checked, because the path with nothing to
  // show also settles it there, through FailedToShow.
  _core->arbiter.Requested();
  MediationPlugin* plugin = Plugin();
  if (!plugin || !plugin->IsRewardedVideoAvailable()) {
    // Nothing to show: the show fails at once rather than leaving the
    // caller waiting for a result that never comes.
    AdLog::Write("show-fail", kRewarded, purpose, {{"why", "no rewarded video available"}});
    Deliver(_core, _core->arbiter.FailedToShow());
    return;
  }
  // Reached when a video is available, so a refused request leaves the callbacks of the earlier
  // show in place. They are set before ShowRewardedVideo because events may arrive during that
  // call.
  AdRewarded = std::move(onReward);
  AdClosed = std::move(onClose);
  AdLog::Write("show", kRewarded, purpose);
  plugin->ShowRewardedVideo();
  AdAnalytics::AdEvent("show", "rewarded_video", plugin->Name());
  AdAnalytics::LogEvent("show_rewarded");
}

bool AdController::ShowInterstitial(std::function<void()> onInterClosed, const std::string& purpose) {
  MediationPlugin* plugin = Plugin();
  if (!plugin || !plugin->IsInterstitialReady()) {
    // Requests a load for a later attempt. The false result tells the caller that no advert is
    // shown and that onInterClosed was dropped and will not be called.
    LoadInterstitialAd();
    return false;
  }
  // A show without a callback keeps the earlier one in place, but does not
  // call it when it closes: that would replay the earlier show's purpose.
  _closeCallbackArmed = static_cast<bool>(onInterClosed);
  // The flag above is taken first because the move leaves onInterClosed in an unspecified state.
  if (onInterClosed) OnInterClosed = std::move(onInterClosed);
  {
    std::lock_guard<std::mutex> lock(_core->mutex);
    _core->interstitialPurpose = purpose;
  }
  AdLog::Write("show", kInterstitial, purpose);
  plugin->ShowInterstitial();
  AdAnalytics::AdEvent("show", kInterstitial, plugin->Name());
  AdAnalytics::LogEvent("show_interstitial");
  return true;
}

bool AdController::ShowInterstitialDirectly() {
  MediationPlugin* plugin = Plugin();
  // Unlike ShowInterstitial, a refusal here requests no load.
  if (!plugin || !plugin->IsInterstitialReady()) return false;
  // Disarmed before the show, so OnInterstitialClosed does not run a callback kept from an earlier
  // ShowInterstitial.
  _closeCallbackArmed = false;
  {
    std::lock_guard<std::mutex> lock(_core->mutex);
    _core->interstitialPurpose.clear();
  }
  AdLog::Write("show", kInterstitial);
  plugin->ShowInterstitial();
  return true;
}

void AdController::OnInterstitialLoadFailed() {
  // The delay grows before it is used, so failures in a row wait 10, 20, 30 s and so on. At 170
  // one more step gives 180; at 180 the test fails and the delay stays there.
  if (waitFailTime < waitFailTimeMax) waitFailTime += addWaitFailTime;
  AdLog::Write("load-fail", kInterstitial, "", {{"retry_in", waitFailTime}});
  Delay::Run([this] { LoadInterstitialAd(); }, static_cast<float>(waitFailTime), &GetNode());
}

void AdController::OnInterstitialClosed() {
  // Copied and cleared before the callback runs, so a show started from within the callback keeps
  // the flag it sets.
  const bool call = _closeCallbackArmed;
  _closeCallbackArmed = false;
  if (call && OnInterClosed) OnInterClosed();
  waitFailTime = 0;
  LoadInterstitialAd();
}

void AdController::OnInterstitialFailedToShow() {
  // Besides loading the next one (as after a close, with the delay back at
  // 0), the caller that waits for the close gets it, so the game goes on
  // as if the advert had been seen.
  OnInterstitialClosed();
}

void AdController::OnImpression(const ImpressionData& data) {
  nlohmann::json extra = {{"network", data.network}};
  // Unknown revenue is traced as null, so the impression still gets its line; analytics needs an
  // amount and is skipped by the return below.
  extra["revenue"] = data.revenue ? nlohmann::json(*data.revenue) : nlohmann::json(nullptr);
  AdLog::Write("impression", FormatOfUnit(data.adUnit), "", extra);
  if (!data.revenue) return;
  MediationPlugin* plugin = Plugin();
  const nlohmann::json params = {{"ad_platform", plugin ? plugin->Name() : ""},
                                 {"ad_source", data.network},
                                 {"ad_unit_name", data.adUnit},
                                 {"ad_format", data.instanceName},
                                 {"currency", kCurrency},
                                 {"value", *data.revenue}};
  // One impression goes out under two event names with identical parameters, so a sum over both
  // would count its revenue twice.
  AdAnalytics::LogEvent("ad_impression", params);
  AdAnalytics::LogEvent("ad_revenue", params);
}

bool AdController::IsInterstitialLoaded() const {
  MediationPlugin* plugin = Plugin();
  return plugin && plugin->IsInterstitialReady();
}

bool AdController::RewardBasedVideoIsLoaded() const {
  MediationPlugin* plugin = Plugin();
  return plugin && plugin->IsRewardedVideoAvailable();
}

void AdController::ShowBanner() {
  MediationPlugin* plugin = Plugin();
  if (!plugin) return;
  AdLog::Write("display", kBanner);
  plugin->DisplayBanner();
}

void AdController::HideBanner() {
  MediationPlugin* plugin = Plugin();
  if (!plugin) return;
  AdLog::Write("hide", kBanner);
  plugin->HideBanner();
}

// Called by the start-up and retry delays, after a show or a close, and when ShowInterstitial
// finds nothing ready. Nothing here merges requests, so a second one can reach the plug-in while
// the first is pending.
void AdController::LoadInterstitialAd() {
  MediationPlugin* plugin = Plugin();
  if (!plugin) return;
  AdLog::Write("load", kInterstitial);
  plugin->LoadInterstitial();
}

void AdController::LoadBanner() {
  MediationPlugin* plugin = Plugin();
  if (!plugin) return;
  AdLog::Write("load", kBanner);
  plugin->LoadBanner();
}

bool AdController::IsRewarded() const { return _core->arbiter.IsRewarded(); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("AdController", [] {
  AdController::ResetState();
});

}  // namespace gemglide

/*
 * Plays an advert network on a clock. A load puts a slot in Loading with a due time, Tick settles
 * it once due, and a show spends the slot and opens the one card that all formats share; rewarded
 * cards need no load. Slots, card and plan belong to the calling thread and have no lock; the
 * handlers and the pending count are shared with the event thread under their own mutexes.
 * Initialize must succeed before interstitials and banners load or rewarded cards are available,
 * while the app-open advert has its own start.
 */
#include "ads/HouseAdNetwork.h"

#include <algorithm>
#include <chrono>
#include <cctype>

#include <nlohmann/json.hpp>

#include "ads/AdEventBridges.h"
#include "data/Log.h"

namespace gemglide {

namespace {

constexpr const char* kTag = "HouseAdNetwork-------";
// The refusal text in Initialize spells this number out and must change with it.
constexpr std::size_t kAppKeyLength = 9;
// A plan's early close comes halfway through the count-down.
constexpr double kEarlyCloseShare = 0.5;
// WaitForEvents never waits longer than this for the event thread.
constexpr std::chrono::seconds kEventWaitLimit{5};
constexpr const char* kRewardedUnit = "rewardedvideo";
constexpr const char* kInterstitialUnit = "interstitial";
constexpr const char* kBannerUnit = "banner";
constexpr const char* kAppOpenFormat = "app-open";
constexpr const char* kPlacement = "default";

// What the network reports to the ad-event bridges about an advert.
std::string BridgeJson(const char* unit) {
  // The keys come out sorted, so the banner gives
  // {"ad_unit":"banner","network":"house","placement":"default"}.
  return nlohmann::json{{"network", HouseAdNetwork::kName}, {"ad_unit", unit}, {"placement", kPlacement}}.dump();
}

}  // namespace

HouseAdNetwork::HouseAdNetwork(Settings settings, FaultPlan plan, Clock clock)
    : _settings(settings), _plan(std::move(plan)), _clock(std::move(clock)) {
  // _eventThread is the last member declared, so everything its deliveries use has been built by
  // now.
  _eventThread.Start("HouseAdEvents");
}

// Exit is called here in the body, while the members used by deliveries still exist.
HouseAdNetwork::~HouseAdNetwork() { _eventThread.Exit(); }

bool HouseAdNetwork::IsValidAppKey(const std::string& key) {
  // The cast matters because isdigit is undefined for a negative char. Capital A to F are refused.
  return key.size() == kAppKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
         });
}

void HouseAdNetwork::Subscribe(MediationEvents events) {
  std::lock_guard<std::mutex> lock(_eventsMutex);
  // Replaces the whole set. Events already queued go to the new handlers, because Post looks them
  // up at delivery.
  _events = std::move(events);
}

// Extra ad units are ignored, and why is written only on failure. A failed call does not undo an
// earlier success.
bool HouseAdNetwork::Initialize(const std::string& appKey, const std::vector<std::string>& adUnits, std::string& why) {
  if (!IsValidAppKey(appKey)) {
    why = "the application key must be 9 lowercase hexadecimal characters";
    return false;
  }
  for (const std::string& unit : AdUnits()) {
    if (std::find(adUnits.begin(), adUnits.end(), unit) == adUnits.end()) {
      why = "the ad unit \"" + unit + "\" is missing";
      return false;
    }
  }
  _initialized = true;
  return true;
}

void HouseAdNetwork::Post(Delivery delivery) {
  {
    std::lock_guard<std::mutex> lock(_pendingMutex);
    // Counted before the hand-over, so WaitForEvents cannot see zero while an event is on its way.
    ++_pending;
  }
  _eventThread.Handler().Post([this, delivery = std::move(delivery)] {
    MediationEvents events;
    {
      std::lock_guard<std::mutex> lock(_eventsMutex);
      // Handlers are copied under the lock and called outside it, so a handler may subscribe again
      // without a deadlock.
      events = _events;
    }
    // An exception from one handler is logged here, so the count below still falls and the waiting
    // frame is released.
    try {
      delivery(events);
    } catch (const std::exception& e) {
      Log::Warning(kTag, "an event handler failed", e.what());
    }
    std::lock_guard<std::mutex> lock(_pendingMutex);
    --_pending;
    _pendingDone.notify_all();
  });
}

// Goes through Post so that app-open events share its queue, count and exception handling; only
// the set of handlers differs.
void HouseAdNetwork::PostAppOpen(AppOpenDelivery delivery) {
  Post([this, delivery = std::move(delivery)](const MediationEvents&) {
    AppOpenEvents events;
    {
      std::lock_guard<std::mutex> lock(_eventsMutex);
      events = _appOpenEvents;
    }
    delivery(events);
  });
}

void HouseAdNetwork::WaitForEvents() {
  std::unique_lock<std::mutex> lock(_pendingMutex);
  // The wait releases the mutex, which the event thread needs to lower the count. On a timeout the
  // frame goes on and the events remain queued.
  if (!_pendingDone.wait_for(lock, kEventWaitLimit, [this] { return _pending == 0; })) {
    Log::Warning(kTag, "the event thread is late", _pending, "events still waiting");
  }
}

// ---- Interstitials ----

void HouseAdNetwork::LoadInterstitial() {
  // Asking again while an advert is loading or loaded does nothing and uses no plan line. A failed
  // load leaves the slot Empty, so it may be asked for again.
  if (!_initialized || _interstitial.slot == Slot::Loading || _interstitial.slot == Slot::Loaded) return;
  _interstitial = {Slot::Loading, Now() + _settings.loadSeconds, _plan.Next("interstitial")};
}

bool HouseAdNetwork::IsInterstitialReady() const {
  if (_interstitial.slot != Slot::Loaded || _card) return false;
  // The cap runs from the last card's opening: with 180 seconds and a card opened at 100, the next
  // is ready from 280. A loaded advert stays in its slot meanwhile.
  return !_lastInterstitialAt || Now() - *_lastInterstitialAt >= _settings.capSeconds;
}

void HouseAdNetwork::ShowInterstitial() {
  const PlannedFault fault = _interstitial.fault;
  if (!IsInterstitialReady() || fault.kind == PlannedFault::Kind::FailToShow) {
    // Only a planned failure spends the advert. One refused because of the cap or an open card is
    // kept for a later show.
    if (IsInterstitialReady()) _interstitial = {};  // the failed advert is gone
    Post([](const MediationEvents& e) {
      if (e.interstitialFailedToShow) e.interstitialFailedToShow();
    });
    return;
  }
  // The slot is emptied before the card opens, so the next interstitial needs a new
  // LoadInterstitial. The fault was copied above for this reason.
  _interstitial = {};
  _lastInterstitialAt = Now();
  OpenCardOf(CardKind::Interstitial, fault, kInterstitialUnit);
}

// ---- Rewarded videos ----

bool HouseAdNetwork::IsRewardedVideoAvailable() const { return _initialized && !_card; }

void HouseAdNetwork::ShowRewardedVideo() {
  // The plan is asked only when a card could open, so a refused show does not use up a line.
  const PlannedFault fault = IsRewardedVideoAvailable() ? _plan.Next("rewarded") : PlannedFault{};
  if (!IsRewardedVideoAvailable() || fault.kind == PlannedFault::Kind::FailToShow) {
    Post([](const MediationEvents& e) {
      if (e.rewardedVideoFailedToShow) e.rewardedVideoFailedToShow();
    });
    return;
  }
  OpenCardOf(CardKind::Rewarded, fault, kRewardedUnit);
}

// ---- The app-open advert ----

void HouseAdNetwork::SubscribeAppOpen(AppOpenEvents events) {
  std::lock_guard<std::mutex> lock(_eventsMutex);
  _appOpenEvents = std::move(events);
}

int HouseAdNetwork::LoadAppOpen() {
  // Numbers start at 1 and rise with every call, even a refused one, so an advert's number is
  // never given twice.
  const int advert = ++_appOpenLoads;
  if (!_appOpenInitialized) {
    _appOpen = {};
    // This answer does not wait for Tick, so loaded may run on the event thread before the caller
    // has received the number.
    PostAppOpen([advert](const AppOpenEvents& e) {
      if (e.loaded) e.loaded(advert, "the app-open network has not been started");
    });
    return advert;
  }
  // Overwrites the previous advert: its number no longer matches in CanShowAppOpen, and if it was
  // still loading its loaded event never comes.
  _appOpen.slot = Slot::Loading;
  _appOpen.readyAt = Now() + _settings.loadSeconds;
  _appOpen.fault = _plan.Next(kAppOpenFormat);
  _appOpen.advert = advert;
  return advert;
}

bool HouseAdNetwork::CanShowAppOpen(int advert) const {
  return _appOpen.slot == Slot::Loaded && _appOpen.advert == advert && !_card;
}

void HouseAdNetwork::ShowAppOpen(int advert) {
  const bool ready = CanShowAppOpen(advert);
  const PlannedFault fault = _appOpen.fault;
  if (!ready || fault.kind == PlannedFault::Kind::FailToShow) {
    // An advert refused because another card is open stays loaded; only a planned failure discards
    // it.
    if (ready) _appOpen = {};  // the failed advert is gone
    const std::string error = ready ? "the advert could not be shown" : "the advert is not ready";
    PostAppOpen([advert, error](const AppOpenEvents& e) {
      if (e.failedToOpen) e.failedToOpen(advert, error);
    });
    return;
  }
  _appOpen = {};  // an advert shows once
  // Must be set before OpenCardOf, which copies it into the opened and impression events.
  _cardAdvert = advert;
  OpenCardOf(CardKind::AppOpen, fault, kAppOpenFormat);
}

void HouseAdNetwork::DestroyAppOpen(int advert) {
  // An open card is not affected, since showing has already emptied the slot. Destroying an advert
  // that is still loading also cancels its loaded event.
  if (_appOpen.advert == advert) _appOpen = {};
}

// ---- Banner ----

void HouseAdNetwork::LoadBanner() {
  // After a failure the slot is Failed, which lets a new load start. Once Loaded it stays so, and
  // hiding and showing reuse the same banner.
  if (!_initialized || _banner.slot == Slot::Loading || _banner.slot == Slot::Loaded) return;
  _banner = {Slot::Loading, Now() + _settings.loadSeconds, _plan.Next("banner")};
}

// ---- Cards ----

void HouseAdNetwork::OpenCardOf(CardKind kind, PlannedFault fault, const char* unit) {
  Card card;
  card.kind = kind;
  card.length = kind == CardKind::Rewarded ? _settings.cardSeconds : _settings.closeDelaySeconds;
  if (kind == CardKind::AppOpen) card.length = 0.0;
  // With the default settings a rewarded card has length 5 and can be closed at once, an
  // interstitial has length 2 and cannot yet, and an app-open card has length 0 and can.
  card.closeActive = kind == CardKind::Rewarded || card.length <= 0.0;
  card.number = ++_cardsShown;
  _card = card;
  _cardFault = fault;
  _cardOpenedAt = Now();
  _cardPausedSeconds = 0.0;
  // A card opened while the app is still paused counts only the pause from
  // now on (the foreground notice may reach the card's caller first).
  if (_paused) _pausedAt = _cardOpenedAt;
  // Belongs to the new card alone. A late reward already scheduled in _lateRewardAt is left to
  // arrive.
  _rewardHeldBack = false;
  if (kind == CardKind::AppOpen) {
    const int advert = _cardAdvert;
    // The plan is read here, not in the delivery, because it has no lock. One delivery carries
    // both events, so opened always precedes impression.
    const PlannedFault planned = _plan.Next("impression");
    std::optional<double> revenue;
    if (planned.kind == PlannedFault::Kind::Revenue) revenue = planned.value;
    PostAppOpen([advert, revenue](const AppOpenEvents& e) {
      if (e.opened) e.opened(advert);
      if (e.impression) e.impression(advert, revenue);
    });
    return;
  }
  if (kind == CardKind::Rewarded) {
    Post([unit](const MediationEvents& e) {
      if (e.rewardedVideoStarted) e.rewardedVideoStarted();
      AdEventBridges::Emit(AdEventBridges::Event::RewardedVideoShown, BridgeJson(unit));
    });
  } else {
    Post([unit](const MediationEvents& e) {
      if (e.interstitialShown) e.interstitialShown();
      AdEventBridges::Emit(AdEventBridges::Event::InterstitialShown, BridgeJson(unit));
    });
  }
  // Posted after the shown event, and uses one impression line of the plan.
  SendImpression(unit);
}

void HouseAdNetwork::SendImpression(const char* unit) {
  const PlannedFault planned = _plan.Next("impression");
  ImpressionData data{kName, unit, std::string(kName) + "-" + unit, std::nullopt};
  // The house network earns nothing, so it reports no revenue unless a plan
  // asks for one.
  if (planned.kind == PlannedFault::Kind::Revenue) data.revenue = planned.value;
  // data is copied into the delivery. Its revenue stays empty, not zero, for "no-revenue" or when
  // the plan has no line left.
  Post([data](const MediationEvents& e) {
    if (e.impressionDataReady) e.impressionDataReady(data);
  });
}

void HouseAdNetwork::GiveReward() {
  Post([](const MediationEvents& e) {
    if (e.rewardedVideoRewarded) e.rewardedVideoRewarded();
    AdEventBridges::Emit(AdEventBridges::Event::RewardedVideoReceivedReward, BridgeJson(kRewardedUnit));
  });
}

// Needs an open card. The kind is copied first because the reset destroys it.
void HouseAdNetwork::CloseCard() {
  const CardKind kind = _card->kind;
  _card.reset();
  if (kind == CardKind::Rewarded) {
    // Set only if the count-down had ended: closing at 20 with a value of 3 makes the reward due
    // at 23, and Tick sends it. Closing earlier forfeits the reward.
    if (_rewardHeldBack) _lateRewardAt = Now() + _cardFault.value;
    Post([](const MediationEvents& e) {
      if (e.rewardedVideoClosed) e.rewardedVideoClosed();
      AdEventBridges::Emit(AdEventBridges::Event::RewardedVideoReturn, BridgeJson(kRewardedUnit));
    });
  } else if (kind == CardKind::AppOpen) {
    PostAppOpen([advert = _cardAdvert](const AppOpenEvents& e) {
      if (e.closed) e.closed(advert);
    });
  } else {
    Post([](const MediationEvents& e) {
      if (e.interstitialClosed) e.interstitialClosed();
      AdEventBridges::Emit(AdEventBridges::Event::InterstitialReturn, BridgeJson(kInterstitialUnit));
    });
  }
}

bool HouseAdNetwork::PressClose() {
  if (!_card || !_card->closeActive) return false;
  CloseCard();
  return true;
}

// The card stays open and its clock is untouched, so each tap sends another event.
bool HouseAdNetwork::PressCard() {
  if (!_card) return false;
  switch (_card->kind) {
    case CardKind::AppOpen:
      // The number is copied now, since a later card may change _cardAdvert before the event is
      // delivered.
      PostAppOpen([advert = _cardAdvert](const AppOpenEvents& e) {
        if (e.clicked) e.clicked(advert);
      });
      break;
    case CardKind::Rewarded:
      Post([](const MediationEvents& e) {
        if (e.adClicked) e.adClicked(kRewardedUnit);
        AdEventBridges::Emit(AdEventBridges::Event::RewardedVideoClicked, BridgeJson(kRewardedUnit));
      });
      break;
    case CardKind::Interstitial:
      Post([](const MediationEvents& e) {
        if (e.adClicked) e.adClicked(kInterstitialUnit);
        AdEventBridges::Emit(AdEventBridges::Event::InterstitialClicked, BridgeJson(kInterstitialUnit));
      });
      break;
  }
  return true;
}

void HouseAdNetwork::OnApplicationPause(bool paused) {
  // A repeated notice must not move _pausedAt, or the earlier part of the pause would count as
  // time shown.
  if (paused == _paused) return;
  _paused = paused;
  if (paused) {
    _pausedAt = Now();
  } else if (_card) {
    _cardPausedSeconds += Now() - _pausedAt;
  }
}

void HouseAdNetwork::Tick() {
  // Read once, so every step of this frame compares with the same moment.
  const double now = Now();
  if (_interstitial.slot == Slot::Loading && now >= _interstitial.readyAt) {
    const bool failed = _interstitial.fault.kind == PlannedFault::Kind::LoadFail;
    // Only the slot changes. The fault stays with the loaded advert, which is how a planned
    // fail-to-show reaches ShowInterstitial.
    _interstitial.slot = failed ? Slot::Empty : Slot::Loaded;
    Post([failed](const MediationEvents& e) {
      const auto& event = failed ? e.interstitialLoadFailed : e.interstitialReady;
      if (event) event();
    });
  }
  if (_banner.slot == Slot::Loading && now >= _banner.readyAt) {
    const bool failed = _banner.fault.kind == PlannedFault::Kind::LoadFail;
    _banner.slot = failed ? Slot::Failed : Slot::Loaded;
    Post([failed](const MediationEvents& e) {
      const auto& event = failed ? e.bannerLoadFailed : e.bannerLoaded;
      if (event) event();
    });
  }
  if (_appOpen.slot == Slot::Loading && now >= _appOpen.readyAt) {
    const bool failed = _appOpen.fault.kind == PlannedFault::Kind::LoadFail;
    _appOpen.slot = failed ? Slot::Empty : Slot::Loaded;
    PostAppOpen([failed, advert = _appOpen.advert](const AppOpenEvents& e) {
      if (e.loaded) e.loaded(advert, failed ? "no advert to fill the request" : "");
    });
  }
  const bool bannerVisible = _banner.slot == Slot::Loaded && _bannerWanted && !_paused;
  // Only the change from hidden to visible counts, so a banner that returns after a pause or a
  // HideBanner reports another impression and takes another plan line.
  if (bannerVisible && !_bannerVisible) {
    Post([](const MediationEvents&) {
      AdEventBridges::Emit(AdEventBridges::Event::BannerShown, BridgeJson(kBannerUnit));
    });
    SendImpression(kBannerUnit);
  }
  _bannerVisible = bannerVisible;
  // Comes before the return for no card, because the card that earned this reward is already
  // closed.
  if (_lateRewardAt && now >= *_lateRewardAt) {
    _lateRewardAt.reset();
    GiveReward();
  }
  if (!_card) return;

  Card& card = *_card;
  // A card opened at 10 and paused from 12 to 20 has 21 - 10 - 8 = 3 seconds elapsed at 21. While
  // paused the value stands still.
  if (!_paused) card.elapsed = now - _cardOpenedAt - _cardPausedSeconds;
  if (card.kind != CardKind::Rewarded) {
    // Reaching the length only enables the button; these cards close through PressClose alone.
    card.closeActive = card.elapsed >= card.length;
    return;
  }
  if (_cardFault.kind == PlannedFault::Kind::CloseBeforeReward) {
    // A 5 second card closes by itself at 2.5, and the return keeps it from reaching the reward
    // below.
    if (card.elapsed >= card.length * kEarlyCloseShare) CloseCard();
    return;
  }
  if (!card.rewardGiven && card.elapsed >= card.length) {
    // Set for a held-back reward too, so this block runs once per card. The card then stays open
    // until the player closes it.
    card.rewardGiven = true;
    if (_cardFault.kind == PlannedFault::Kind::RewardAfterClose) {
      _rewardHeldBack = true;
    } else {
      GiveReward();
    }
  }
}

}  // namespace gemglide

// HouseAdNetwork: the game's own ad network, in the place of a mediation
// plug-in. Its adverts are the game's own cards (drawn by HouseAdOverlay
// above everything); nothing leaves the machine and nothing is tracked.
//
//   rewarded      a card with a count-down (cardSeconds); the reward event
//                 fires when it ends, then the player closes the card. The
//                 close button works from the first frame: closing early
//                 closes without a reward.
//   interstitial  a card whose close button is active after
//                 closeDelaySeconds. As real networks cap their frequency,
//                 one is ready at most once every capSeconds of play; in
//                 between the network answers "not ready".
//   banner        a strip that shows once loaded and displayed.
//   (a tap on a card's body is the advert's "clicked" event; nothing opens
//   and nothing is tracked.)
//   app-open      the advert shown when the player comes back to the game:
//                 a card whose close button works from the first frame (it
//                 never keeps the player from the game). It is served to the
//                 consent flow as a network of its own: started apart, each
//                 load makes a numbered advert that shows once, and its
//                 events are opened, impression (with the revenue a plan
//                 gives it), closed and failed to open.
//
// Calls and the card's clock run on the main thread (Tick, each frame).
// Events are delivered on the network's own event thread, as a plug-in's
// may be; WaitForEvents lets the frame loop wait for the ones already handed
// over, so a headless run sees them in the same frame every time. A fault
// plan makes chosen requests fail, close early or reward late.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "ads/FaultPlan.h"
#include "ads/MediationPlugin.h"
#include "tasks/ZorbLoopThread.h"

namespace gemglide {

class HouseAdNetwork : public MediationPlugin {
 public:
  static constexpr const char* kName = "house";

  struct Settings {
    static constexpr float DefaultCardSeconds = 5.0f;
    static constexpr float DefaultCloseDelaySeconds = 2.0f;
    static constexpr float DefaultCapSeconds = 180.0f;
    static constexpr float DefaultLoadSeconds = 0.5f;
    float cardSeconds = DefaultCardSeconds;
    float closeDelaySeconds = DefaultCloseDelaySeconds;
    float capSeconds = DefaultCapSeconds;
    float loadSeconds = DefaultLoadSeconds;  // how long a load takes
  };
  using Clock = std::function<double()>;

  enum class CardKind { Rewarded, Interstitial, AppOpen };
  struct Card {
    CardKind kind = CardKind::Rewarded;
    double elapsed = 0.0;      // seconds shown, pauses left out
    double length = 0.0;       // count-down (rewarded) or close delay (others)
    bool rewardGiven = false;  // rewarded: the count-down has ended
    bool closeActive = false;  // the close button closes the card now
    int number = 0;            // 1 for the first card of the run, and so on
  };

  HouseAdNetwork(Settings settings, FaultPlan plan, Clock clock);
  ~HouseAdNetwork() override;

  // ---- The plug-in ----
  std::string Name() const override { return kName; }
  void Subscribe(MediationEvents events) override;
  bool Initialize(const std::string& appKey, const std::vector<std::string>& adUnits, std::string& why) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override;
  void ShowInterstitial() override;
  void LoadRewardedVideo() override {}  // rewarded cards are always at hand
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo() override;
  void LoadBanner() override;
  void DisplayBanner() override { _bannerWanted = true; }
  void HideBanner() override { _bannerWanted = false; }
  void OnApplicationPause(bool paused) override;

  // ---- The app-open advert ----
  // Its events, raised on the event thread like the plug-in's. advert is
  // the number LoadAppOpen gave; an empty error means success.
  struct AppOpenEvents {
    std::function<void(int advert, const std::string& error)> loaded;
    std::function<void(int advert)> opened;
    std::function<void(int advert, std::optional<double> revenue)> impression;
    std::function<void(int advert)> closed;
    std::function<void(int advert, const std::string& error)> failedToOpen;
    std::function<void(int advert)> clicked;
  };
  void SubscribeAppOpen(AppOpenEvents events);
  void InitializeAppOpen() { _appOpenInitialized = true; }
  // Starts loading an advert (replacing one loaded or loading) and returns
  // its number; loaded follows.
  int LoadAppOpen();
  // The advert is loaded, has not shown yet and no other card shows.
  bool CanShowAppOpen(int advert) const;
  void ShowAppOpen(int advert);
  // Forgets the advert, if it is still the loaded one.
  void DestroyAppOpen(int advert);

  // ---- The main thread's side ----
  // Completes the loads that are due, runs the open card's clock and sends
  // what became due.
  void Tick();
  // Waits until every event handed to the event thread has been delivered.
  // Must not be called while the main-thread task list is being drained
  // (an event handler may be queueing to it).
  void WaitForEvents();
  // The player's close button; false when no card shows or its button is
  // not active yet.
  bool PressClose();
  // A tap on the card's body: the advert's clicked event. False when no
  // card shows.
  bool PressCard();

  const std::optional<Card>& OpenCard() const { return _card; }
  // True while something waits on the clock (a load, an open card, a reward
  // held back): Tick must then run every frame. An open card counts as
  // animating for as long as it shows, so the window does not rest under it.
  bool WaitsOnTheClock() const {
    return _interstitial.slot == Slot::Loading || _banner.slot == Slot::Loading || _card || _lateRewardAt;
  }
  bool BannerVisible() const { return _bannerVisible; }
  const Settings& GetSettings() const { return _settings; }

  // A valid application key: 9 lowercase hexadecimal characters.
  static bool IsValidAppKey(const std::string& key);

 private:
  enum class Slot { Empty, Loading, Loaded, Failed };
  struct Load {
    Slot slot = Slot::Empty;
    double readyAt = 0.0;
    PlannedFault fault;
  };
  struct AppOpenLoad : Load {
    int advert = 0;
  };
  using Delivery = std::function<void(const MediationEvents&)>;
  using AppOpenDelivery = std::function<void(const AppOpenEvents&)>;

  // Hands an event to the event thread.
  void Post(Delivery delivery);
  void PostAppOpen(AppOpenDelivery delivery);
  void OpenCardOf(CardKind kind, PlannedFault fault, const char* unit);
  void CloseCard();
  void SendImpression(const char* unit);
  void GiveReward();
  double Now() const { return _clock(); }

  Settings _settings;
  FaultPlan _plan;
  Clock _clock;
  bool _initialized = false;
  bool _paused = false;
  double _pausedAt = 0.0;

  Load _interstitial;
  std::optional<double> _lastInterstitialAt;
  Load _banner;
  bool _appOpenInitialized = false;
  AppOpenLoad _appOpen;
  int _appOpenLoads = 0;
  bool _bannerWanted = false;
  bool _bannerVisible = false;

  std::optional<Card> _card;
  PlannedFault _cardFault;
  int _cardAdvert = 0;  // the app-open advert on the card
  double _cardOpenedAt = 0.0;
  double _cardPausedSeconds = 0.0;
  int _cardsShown = 0;
  // A reward the plan holds back until after the close.
  bool _rewardHeldBack = false;
  std::optional<double> _lateRewardAt;

  std::mutex _eventsMutex;
  MediationEvents _events;
  AppOpenEvents _appOpenEvents;
  std::mutex _pendingMutex;
  std::condition_variable _pendingDone;
  int _pending = 0;
  ZorbLoopThread _eventThread;
};

}  // namespace gemglide

#include "app/GameWiring.h"

#include <SDL_clipboard.h>
#include <SDL_error.h>
#include <SDL_platform.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/SaveNotice.h"
#include "ads/AdAnalytics.h"
#include "ads/AdController.h"
#include "ads/AdEventBridges.h"
#include "ads/AdLog.h"
#include "ads/AppLovinMediationAdapter.h"
#include "ads/HouseAdNetwork.h"
#include "ads/HouseAdOverlay.h"
#include "ads/HouseAppOpenSource.h"
#include "ads/ManagerAd.h"
#include "ads/RestartAd.h"
#include "analytics/GameAnalytics.h"
#include "analytics/ZbDataManagers.h"
#include "audio/AudioClip.h"
#include "audio/AudioDevice.h"
#include "audio/SoundRecipes.h"
#include "audio/SoundSynth.h"
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/DecorativeLoops.h"
#include "engine/FrameLoop.h"
#include "engine/FrameRequests.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Viewport.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/HostServices.h"
#include "gameplay/PlayScreen.h"
#include "gameplay/modes/GameModes.h"
#include "gameplay/script/ScriptPlayer.h"
#include "gameplay/script/Trace.h"
#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "presentation/MotionSetting.h"
#include "presentation/TouchTarget.h"
#include "presentation/audio/AudioHost.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/AppServices.h"
#include "presentation/dialogs/Toast.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/EffectController.h"
#include "presentation/milestones/SkeletonGraphicExt.h"
#include "data/Log.h"
#include "data/Tunables.h"
#include "profile/AFData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "shell/GoogleCMP.h"
#include "shell/InitGA.h"
#include "shell/PlatformBridge.h"
#include "shell/SceneInit.h"
#include "tasks/MainThreadTask.h"

namespace gemglide {

namespace {

constexpr const char* kTag = "GameWiring-------";
constexpr const char* kClipboardFile = "clipboard.txt";
// At most this long making the effects' templates ahead at the game's start.
constexpr double kTemplatesAheadSeconds = 1.0;

// Sound clips come from the engine's asset loader, which makes them on first
// request from their recipes.
class EngineClipLoader : public AudioClipLoader {
 public:
  void LoadClipAsync(const std::string& key, AudioClipCallback done) override {
    Assets::LoadAsync<AudioClip>(key, [done = std::move(done)](std::shared_ptr<AudioClip> clip, const std::string&) {
      done(clip);
    });
  }
};

void RegisterClips() {
  for (const std::string& key : SoundRecipes::Names()) {
    Assets::Register<AudioClip>(key, [key] {
      auto clip = SoundRecipes::Make(key);
      return clip ? std::make_shared<AudioClip>(std::move(*clip)) : nullptr;
    });
  }
  ManagerAudio::SetClipLoader(std::make_shared<EngineClipLoader>());
}

bool AnyMouseButtonHeld() {
  for (int button = 0; button < PlatformTouches::MouseButtonCount; ++button) {
    if (PlatformTouches::MouseButtonHeld(button)) return true;
  }
  return false;
}

FingerPhase PhaseOf(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Down: return FingerPhase::Began;
    case TouchPhase::Move: return FingerPhase::Moved;
    case TouchPhase::Up: return FingerPhase::Ended;
  }
  return FingerPhase::Cancelled;
}

}  // namespace

GameWiring::GameWiring() = default;
GameWiring::~GameWiring() = default;

namespace {

constexpr int kSettingsError = 2;

std::string StopWithSettingsError(GameWiring& wiring, std::string error) {
  wiring.exitCode = kSettingsError;
  return error;
}

// The house network the settings ask for; none when adverts are off.
std::string MakeAdNetwork(GameWiring& wiring) {
  const AdSettings& ads = wiring.settings.ads;
  if (ads.mode == AdSettings::Mode::Off) return "";
  FaultPlan plan;
  if (ads.mode == AdSettings::Mode::Plan) {
    std::string error;
    plan = FaultPlan::Load(ads.planFile, error);
    if (!error.empty()) return error;
  }
  HouseAdNetwork::Settings network;
  network.cardSeconds = ads.cardSeconds;
  network.closeDelaySeconds = ads.closeDelaySeconds;
  network.capSeconds = ads.capSeconds;
  wiring.adNetwork = std::make_shared<HouseAdNetwork>(network, std::move(plan), [] { return Time::GameTime(); });
  return "";
}

}  // namespace

std::string PrepareWiring(const Options& options, const std::string& dataDir, GameWiring& wiring) {
  wiring.dataDir = dataDir;
  std::string settingsError;
  std::optional<GameSettings> settings = GameSettings::Load(dataDir, settingsError);
  if (!settings) return StopWithSettingsError(wiring, settingsError);
  wiring.settings = std::move(*settings);
  if (std::string error = MakeAdNetwork(wiring); !error.empty()) return StopWithSettingsError(wiring, error);
  if (!options.moves.empty()) {
    if (options.moves == "-") {
      wiring.script = MoveScript::Parse(std::cin, "standard input");
    } else {
      std::error_code ec;
      if (std::filesystem::is_directory(options.moves, ec)) {
        return "the moves file \"" + options.moves + "\" is a folder, not a file";
      }
      std::ifstream in(options.moves);
      if (!in) return "cannot read the moves file \"" + options.moves + "\"";
      wiring.script = MoveScript::Parse(in, options.moves);
    }
    if (!wiring.script->error.empty()) return wiring.script->error;
  } else if (options.autoplay || options.untilIdle) {
    wiring.script = MoveScript{};
  }
  if (!options.trace.empty()) {
    wiring.trace = std::make_unique<Trace>();
    std::string error;
    if (!wiring.trace->Open(options.trace, error)) return error;
  }
  return "";
}

namespace {

static_assert(static_cast<int>(Vibration::remove) == static_cast<int>(PlatformBridge::eVibratorMode::remove));
static_assert(static_cast<int>(Vibration::special_gold) == static_cast<int>(PlatformBridge::eVibratorMode::special_gold));
static_assert(static_cast<int>(Vibration::special_blue_select) ==
              static_cast<int>(PlatformBridge::eVibratorMode::special_blue_select));
static_assert(static_cast<int>(Vibration::special_blue_split) ==
              static_cast<int>(PlatformBridge::eVibratorMode::special_blue_split));
static_assert(static_cast<int>(Vibration::bestscore_roundover) ==
              static_cast<int>(PlatformBridge::eVibratorMode::bestscore_roundover));

// The play screen's requests to the platform go through its bridge; the
// banner's go to the mediation adapter.
HostServices::Hooks HostHooks() {
  HostServices::Hooks hooks;
  hooks.notifyInited = [] { PlatformBridge::notifyInited(); };
  hooks.showTrackingTransparency = [] { PlatformBridge::showTrackingTransparency(); };
  hooks.submitBaseData = [] { PlatformBridge::submitBaseData(); };
  hooks.vibratorStart = [](Vibration mode) {
    PlatformBridge::vibratorStart(static_cast<PlatformBridge::eVibratorMode>(mode));
  };
  hooks.enterGameTime = [] { return static_cast<std::int64_t>(PlatformBridge::GetEnterGameTime()); };
  hooks.guideComplete = [] { AppLovinMediationAdapter::Instance().OnGuideComplete(); };
  hooks.destroyBanner = [] { AppLovinMediationAdapter::Instance().DestroyBanner(); };
  return hooks;
}

// The ad layer: the controller with the house network (or with none), the
// house network's app-open advert for the consent flow, the adapter behind
// the platform bridge, the play screen's questions and requests, analytics,
// and the trace's "ad" lines.
void ConnectAdverts(GameWiring& wiring) {
  AdController::Configure(wiring.adNetwork, wiring.settings.ads.appKey);
  GoogleCMP::SetAdSource(wiring.adNetwork ? std::make_shared<HouseAppOpenSource>(wiring.adNetwork) : nullptr);
  PlatformBridge::SetAdapterSource([] { return AppLovinMediationAdapter::Shared(); });
  PlatformBridge::InitAppLovinAdapter();
  GamePlayDialog::SetRewardAdQuery([] { return ManagerAd::HaveRewardAd(); });
  GamePlayDialog::SetRewardAdPlayer([](RewardVideoPlayType type) { ManagerAd::PlayRewardAd(static_cast<int>(type)); });
  GamePlayDialog::SetInterstitialAdQuery([] { return ManagerAd::HaveInterstitialAd(false); });
  GamePlayDialog::SetInterstitialAdPlayer(
      [](InterstitialPlayType type) { ManagerAd::PlayInterstitialAd(static_cast<int>(type)); });
  AdAnalytics hooks;
  hooks.adEvent = [](const std::string& action, const std::string& adType, const std::string& network,
                     const std::string& placement) { GameAnalytics::NewAdEvent(action, adType, network, placement); };
  hooks.hasService = [] { return InitGA::HasFirebase(); };
  hooks.logEvent = [](const std::string& name, const nlohmann::json& params) { InitGA::LogEvent(name, params); };
  AdAnalytics::Set(hooks);
  Trace* trace = wiring.trace.get();
  AdLog::SetSink([trace](const nlohmann::json& fields) {
    if (trace) trace->Write("ad", fields);
  });
}

// The game mode of the run: the one asked for, else the one played last.
void SelectStartMode(const Options& options) {
  if (!options.daily.empty()) GameModes::SetDailyDate(options.daily);
  GameMode mode = GameModes::StoredMode();
  if (!options.daily.empty()) mode = GameMode::Daily;
  if (const auto asked = GameModes::FromName(options.mode)) mode = *asked;
  GameModes::Select(mode);
}

// The tunables of the settings file, then those of the command line.
void OverrideTunables(const GameWiring& wiring, const Options& options) {
  std::vector<std::pair<std::string, std::string>> all = wiring.settings.tunables;
  for (const std::string& text : options.tunables) {
    std::pair<std::string, std::string> assignment;
    if (Tunables::SplitAssignment(text, assignment)) all.push_back(assignment);
  }
  for (const auto& [name, value] : all) {
    if (const std::string why = Tunables::Set(name, value); !why.empty()) Log::Error(kTag, why);
  }
}

}  // namespace

// The ad network reports its adverts from its own thread; the bridges hear
// of them on the main thread, in a later frame.
class ZbDataManagersOnMainThread : public AdEventBridge {
 public:
  using Emit = void (ZbMoPubDataManager::*)(const std::string&);
  using StaticEmit = void (*)(const std::string&);

  void EmitZbRewardedVideoShownEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbRewardedVideoShownEvent, &ZbAppLovinDataManager::EmitZbRewardedVideoShownEvent);
  }
  void EmitZbRewardedVideoClickedEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbRewardedVideoClickedEvent,
         &ZbAppLovinDataManager::EmitZbRewardedVideoClickedEvent);
  }
  void EmitZbRewardedVideoReceivedRewardEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbRewardedVideoReceivedRewardEvent,
         &ZbAppLovinDataManager::EmitZbRewardedVideoReceivedRewardEvent);
  }
  void EmitZbRewardedVideoReturnEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbRewardedVideoReturnEvent, &ZbAppLovinDataManager::EmitZbRewardedVideoReturnEvent);
  }
  void EmitZbInterstitialShownEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbInterstitialShownEvent, &ZbAppLovinDataManager::EmitZbInterstitialShownEvent);
  }
  void EmitZbInterstitialClickedEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbInterstitialClickedEvent, &ZbAppLovinDataManager::EmitZbInterstitialClickedEvent);
  }
  void EmitZbInterstitialReturnEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbInterstitialReturnEvent, &ZbAppLovinDataManager::EmitZbInterstitialReturnEvent);
  }
  void EmitZbBannerShownEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbBannerShownEvent, &ZbAppLovinDataManager::EmitZbBannerShownEvent);
  }
  void EmitZbBannerClickedEvent(const std::string& json) override {
    Post(json, &ZbMoPubDataManager::EmitZbBannerClickedEvent, &ZbAppLovinDataManager::EmitZbBannerClickedEvent);
  }

 private:
  static void Post(const std::string& json, Emit emit, StaticEmit staticEmit) {
    MainThreadTask::AddTask(
        [json, emit, staticEmit] {
          if (ZbMoPubDataManager* bridge = ZbMoPubDataManager::Instance()) (bridge->*emit)(json);
          staticEmit(json);
        },
        false);
  }
};

// The analytics side of the game: the facade's events reach both services,
// the first flip of a sound switch is reported once per installation, and the
// ad network's event reports reach the ad-event bridges (on the main thread,
// where the adapter's types and its banner click data live).
void ConnectAnalytics() {
  InstallStatisticsServices();
  ManagerAudio::SetSettingsClickReporter([](const std::string& attributionEvent) {
    if (attributionEvent == ManagerAudio::SettingSoundEvent) SendAFOnce(&AFData::setting_sound, attributionEvent);
  });
  AdEventHost ads;
  ads.rewardType = [] { return AppLovinMediationAdapter::Instance().GetRewardType(); };
  ads.interstitialType = [] { return AppLovinMediationAdapter::Instance().GetInterstitialType(); };
  ads.configBoolean = [](const std::string& key, bool defaultValue) {
    return PlatformBridge::getConfigBoolean(key, defaultValue);
  };
  ads.submitAdData = [](const std::string& json, const std::string& adChance) {
    PlatformBridge::submitAdData(json, adChance);
  };
  ads.keepBannerClicked = [](const std::string& json) { AppLovinMediationAdapter::BannerClickedData = json; };
  ZbMoPubDataManager::SetHost(std::move(ads));
  AdEventBridges::Add(std::make_shared<ZbDataManagersOnMainThread>());
}

// A copy to the clipboard: the system's clipboard in the window; headless,
// the file clipboard.txt in the data folder. The trace hears either.
std::function<bool(const std::string&)> ClipboardCopier(const Options& options, GameWiring& wiring) {
  return [headless = options.headless, dataDir = wiring.dataDir, trace = wiring.trace.get()](const std::string& text) {
    bool ok = false;
    if (headless) {
      std::ofstream out(std::filesystem::path(dataDir) / kClipboardFile, std::ios::trunc);
      out << text << '\n';
      ok = static_cast<bool>(out);
    } else {
      ok = SDL_SetClipboardText(text.c_str()) == 0;
      if (!ok) Log::Warning(kTag, std::string("the clipboard refused the text: ") + SDL_GetError());
    }
    if (trace) trace->Write("clipboard", {{"text", text}, {"ok", ok}});
    return ok;
  };
}

// The pages and the switch flag come from the platform bridge; quitting from
// the settings ends the loop (which saves first) where a desktop can quit.
void ConnectAppServices(FrameLoop& loop, const Options& options, GameWiring& wiring) {
  AppServices::Hooks services;
  services.showPrivacy = [] { PlatformBridge::ShowPrivacy(); };
  services.gotoMarket = [] {
    PlatformBridge::gotoMarket();
    return false;  // the bridge has no store page to open
  };
  services.switchFlag = [] { return PlatformBridge::getESIDandSwitchFlag(); };
  services.copyText = ClipboardCopier(options, wiring);
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
  services.quit = [&loop] { loop.RequestQuit(); };
#endif
  AppServices::Set(std::move(services));
}

void ConnectGame(FrameLoop& loop, const Options& options, GameWiring& wiring) {
  FrameHooks& hooks = loop.Hooks();
  HostServices::Set(HostHooks());
  ConnectAdverts(wiring);
  ConnectAnalytics();
  hooks.firstSceneLoaded = [] {
    MainThreadTask::Initialize();
    // Work handed over from other threads wakes the resting window loop.
    MainThreadTask::Executor().SetOnWorkAdded([] { FrameRequests::Wake(); });
  };
  // The network's events of the last frame have all arrived before the
  // tasks they queued run, so every run sees them in the same frame.
  hooks.drainTasks = [network = wiring.adNetwork] {
    if (network) network->WaitForEvents();
    MainThreadTask::RunFrameTasks();
  };
  hooks.drainLateTasks = [] {
    MainThreadTask::RunLateFrameTasks();
    PlatformTouches::EndFrame();  // the frame's touches have been read
    // A finger or button held still sends nothing, but the touch library
    // times it frame by frame.
    if (!PlatformTouches::Touches().empty() || AnyMouseButtonHeld()) FrameRequests::Next();
  };

  // Touches and the mouse feed the touch library; it finds block items
  // through the scene's hit test.
  hooks.touch = [](const TouchEvent& e) {
    PlatformTouches::Push({e.fingerId, PhaseOf(e.phase), {e.position.x, e.position.y}, Time::UnscaledTime()});
  };
  hooks.mouse = [&wiring](const MouseEvent& e) {
    const Vec2 p = wiring.desktop.FollowMouse(e, Screen::Width(), Screen::Height());
    if (e.motion) {
      PlatformTouches::MouseMoved({p.x, p.y});
    } else {
      PlatformTouches::MouseButton(e.button, e.pressed, {p.x, p.y});
    }
  };
  hooks.key = [](const KeyEvent& e) { DesktopControls::AnswerKey(e); };
  ConnectAppServices(loop, options, wiring);
  TouchManager::SetHitTester(TouchTarget::SceneHitTester());
  TouchManager::SetClock([] { return static_cast<double>(Time::GameTime()); },
                         [] { return Time::UnscaledDeltaTime(); });

  if (options.headless) OpenSound(options, wiring);
  // Nothing is heard without a device: the clips keep their lengths only.
  synth::ClipBuilder::SetSilent(options.headless);
  // Headless runs build the mascot's skeleton in a fixed frame.
  SkeletonGraphicExt::SetWaitForWorker(options.headless);
  hooks.audio = [&wiring](double seconds) {
    if (wiring.audio) wiring.audio->Update(static_cast<float>(seconds));
  };
  RegisterClips();

  StartupSteps steps;
  steps.takeScreenComponents = [&wiring, &loop, options](Node* node) {
    if (!node) return;
    const Viewport& viewport = Scene::CurrentViewport();
    PlatformTouches::SetScreenSize(static_cast<float>(viewport.ScreenWidth()), static_cast<float>(viewport.ScreenHeight()));
    TouchManager::SetScreenDpi(Screen::Dpi());
    GamePlayDialog& screen = InstallPlayScreen(*node);
    ManagerAd::SetScreen(&screen);
    // The split adverts' results go to the screen, while it is there.
    ManagerAd::SplitOfferResults split;
    split.b421 = [](bool success) {
      if (GamePlayDialog* s = ManagerAd::Screen()) s->B421Result(success);
    };
    split.b43221 = [](bool success) {
      if (GamePlayDialog* s = ManagerAd::Screen()) s->B43221Result(success);
    };
    split.b43221And1Hang = [] {
      if (GamePlayDialog* s = ManagerAd::Screen()) s->B43221And1HangResult();
    };
    ManagerAd::SetSplitOfferResults(std::move(split));
    DesktopControls::SetScreen(&screen);
    // The game starts once the consent question is settled: on a first
    // launch the guided game waits for the player's answer rather than
    // running unseen behind the consent dialog.
    screen.autoStart = false;
    GoogleCMP::WhenConsentSettled([&screen, alive = node->weak_from_this()] {
      if (!alive.expired()) screen.StartScreen();
    });
    if (wiring.trace) wiring.trace->Attach(screen);
    // Above the dialogs, on the scene's root.
    SaveNotice& notice = SaveNotice::AddTo(node->Parent() ? *node->Parent() : *node);
    notice.onShown = [trace = wiring.trace.get()](const std::string& text) {
      Log::Warning(kTag, text);
      if (trace) trace->Write("notice", {{"text", text}});
    };
    node->AddComponent<RestartAd>();
    AdController::Instance();
    HouseAdOverlay* overlay = nullptr;
    if (wiring.adNetwork) {
      auto overlayNode = Node::Create(HouseAdOverlay::kNodeName);
      overlay = &overlayNode->AddComponent<HouseAdOverlay>(wiring.adNetwork, !options.headless);
      Scene::Persistent().AddChild(overlayNode);
      // A split reward waits for the card to close before it plays.
      std::weak_ptr<Node> card = overlayNode;
      GamePlayDialog::SetAdvertOnScreenQuery([card] {
        const auto node = card.lock();
        const auto* shown = node ? node->GetComponent<HouseAdOverlay>() : nullptr;
        return shown && shown->Showing();
      });
    }
    if (wiring.script) {
      ScriptOptions script{options.autoplay, options.games, options.untilIdle, overlay};
      node->AddComponent<ScriptPlayer>(&screen, *wiring.script, script,
                                       [&wiring, &loop](bool ok, const std::string& message) {
                                         if (!ok) {
                                           wiring.exitCode = 1;
                                           wiring.message = message;
                                         }
                                         loop.RequestQuit();
                                       });
    }
  };
  steps.loadMascotResources = [] {
    Node* screen = Scene::Find("GamePlayDialog");
    if (auto* effects = screen ? screen->GetComponent<EffectController>() : nullptr) effects->LoadResAsync_manRes();
  };
  steps.playerInitData = [options] {
    Player::InitData();
    MotionSetting::InitData();
    SelectStartMode(options);
  };
  steps.audioInitData = [&wiring, options](Node* node) {
    if (!node) return;
    if (!wiring.audio) OpenSound(options, wiring);
    auto carrier = std::make_shared<AudioCarrier>(wiring.audio);
    node->AddComponent<AudioHost>(carrier);
    ManagerAudio::InitData(carrier);
  };
  steps.setDialogRoot = [](Node* root) { ManagerDialog::InitData(root); };
  steps.overrideTunables = [&wiring, options] { OverrideTunables(wiring, options); };
  // The window makes the effects' templates of its look while the loader's
  // last picture still shows; headless runs make them when first used.
  if (!options.headless) {
    steps.makeTemplatesAhead = [] {
      const std::string prefabs = "Prefabs_Scene" + Constant::SceneVersion + "/";
      const std::size_t waiting = Assets::MakeWaiting<Node>(kTemplatesAheadSeconds, prefabs);
      Node* screen = Scene::Find("GamePlayDialog");
      if (auto* effects = screen ? screen->GetComponent<EffectController>() : nullptr) effects->MakeSilhouettesAhead();
      // The text of the scene and of the templates made, at the window's scale.
      const float scale = Viewport(Screen::Width(), Screen::Height()).PixelsPerUnit();
      Label::RenderAhead(Scene::Root(), scale);
      if (waiting > 0) return;
      for (const std::string& key : Assets::Keys<Node>(prefabs)) {
        if (const auto prefab = Assets::Get<Node>(key)) Label::RenderAhead(*prefab, scale);
      }
    };
  }
  SceneInit::SetSteps(steps);
}

void OpenSound(const Options& options, GameWiring& wiring) {
  if (wiring.audio) return;
  wiring.audio = OpenAudioDevice(options.headless ? AudioBackend::Silent : AudioBackend::Device);
}

void DisconnectGame(GameWiring& wiring) {
  if (wiring.trace) wiring.trace->Detach();
  HostServices::Set({});
  AppServices::Set({});
  Statistics::SetServices(nullptr);
  ZbMoPubDataManager::ResetState();
  AdLog::SetSink(nullptr);
  AdAnalytics::Set({});
  GamePlayDialog::SetRewardAdQuery(nullptr);
  GamePlayDialog::SetRewardAdPlayer(nullptr);
  GamePlayDialog::SetAdvertOnScreenQuery(nullptr);
  GamePlayDialog::SetInterstitialAdQuery(nullptr);
  GamePlayDialog::SetInterstitialAdPlayer(nullptr);
  ManagerAd::ResetState();
  AdController::ResetState();
  AppLovinMediationAdapter::ResetState();
  GoogleCMP::SetAdSource(nullptr);
  AdEventBridges::ResetState();
  PlatformBridge::ResetState();
  wiring.adNetwork.reset();  // its event thread ends here
  synth::ClipBuilder::SetSilent(false);
  SkeletonGraphicExt::SetWaitForWorker(false);
  SceneInit::SetSteps({});
  ManagerAudio::ResetState();
  ManagerDialog::ResetState();
  DecorativeLoops::ResetState();
  TouchManager::ResetState();
  PlatformTouches::ResetState();
  MainThreadTask::ResetState();
}

}  // namespace gemglide

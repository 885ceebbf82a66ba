#include "app/GameWiring.h"

#include <fstream>
#include <iostream>

#include "audio/AudioClip.h"
#include "audio/AudioDevice.h"
#include "audio/SoundRecipes.h"
#include "audio/SoundSynth.h"
#include "engine/Assets.h"
#include "engine/DecorativeLoops.h"
#include "engine/FrameLoop.h"
#include "engine/FrameRequests.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/HostServices.h"
#include "gameplay/PlayScreen.h"
#include "gameplay/script/ScriptPlayer.h"
#include "gameplay/script/Trace.h"
#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "presentation/MotionSetting.h"
#include "presentation/TouchTarget.h"
#include "presentation/audio/AudioHost.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/Player.h"
#include "shell/PlatformBridge.h"
#include "shell/SceneInit.h"
#include "tasks/MainThreadTask.h"

namespace gemglide {

namespace {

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

std::string PrepareWiring(const Options& options, GameWiring& wiring) {
  if (!options.moves.empty()) {
    if (options.moves == "-") {
      wiring.script = MoveScript::Parse(std::cin, "standard input");
    } else {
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
static_assert(static_cast<int>(Vibration::bestscore_roundover) ==
              static_cast<int>(PlatformBridge::eVibratorMode::bestscore_roundover));

// The play screen's requests to the platform go through its bridge; there is
// no banner to show yet, so only the trace hears that one may show.
HostServices::Hooks HostHooks(Trace* trace) {
  HostServices::Hooks hooks;
  hooks.notifyInited = [] { PlatformBridge::notifyInited(); };
  hooks.showTrackingTransparency = [] { PlatformBridge::showTrackingTransparency(); };
  hooks.submitBaseData = [] { PlatformBridge::submitBaseData(); };
  hooks.vibratorStart = [](Vibration mode) {
    PlatformBridge::vibratorStart(static_cast<PlatformBridge::eVibratorMode>(mode));
  };
  hooks.enterGameTime = [] { return static_cast<std::int64_t>(PlatformBridge::GetEnterGameTime()); };
  hooks.guideComplete = [trace] {
    if (trace) trace->Write("ad", {{"op", "OnGuideComplete"}});
  };
  return hooks;
}

}  // namespace

void ConnectGame(FrameLoop& loop, const Options& options, GameWiring& wiring) {
  FrameHooks& hooks = loop.Hooks();
  HostServices::Set(HostHooks(wiring.trace.get()));
  hooks.firstSceneLoaded = [] {
    MainThreadTask::Initialize();
    // Work handed over from other threads wakes the resting window loop.
    MainThreadTask::Executor().SetOnWorkAdded([] { FrameRequests::Wake(); });
  };
  hooks.drainTasks = [] { MainThreadTask::RunFrameTasks(); };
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
  hooks.mouse = [](const MouseEvent& e) {
    if (e.motion) {
      PlatformTouches::MouseMoved({e.position.x, e.position.y});
    } else {
      PlatformTouches::MouseButton(e.button, e.pressed, {e.position.x, e.position.y});
    }
  };
  TouchManager::SetHitTester(TouchTarget::SceneHitTester());
  TouchManager::SetClock([] { return static_cast<double>(Time::GameTime()); },
                         [] { return Time::UnscaledDeltaTime(); });

  if (options.headless) OpenSound(options, wiring);
  // Nothing is heard without a device: the clips keep their lengths only.
  synth::ClipBuilder::SetSilent(options.headless);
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
    if (wiring.trace) wiring.trace->Attach(screen);
    if (wiring.script) {
      ScriptOptions script{options.autoplay, options.games, options.untilIdle};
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
  steps.playerInitData = [] {
    Player::InitData();
    MotionSetting::InitData();
  };
  steps.audioInitData = [&wiring, options](Node* node) {
    if (!node) return;
    if (!wiring.audio) OpenSound(options, wiring);
    auto carrier = std::make_shared<AudioCarrier>(wiring.audio);
    node->AddComponent<AudioHost>(carrier);
    ManagerAudio::InitData(carrier);
  };
  steps.setDialogRoot = [](Node* root) { ManagerDialog::InitData(root); };
  SceneInit::SetSteps(steps);
}

void OpenSound(const Options& options, GameWiring& wiring) {
  if (wiring.audio) return;
  wiring.audio = OpenAudioDevice(options.headless ? AudioBackend::Silent : AudioBackend::Device);
}

void DisconnectGame(GameWiring& wiring) {
  if (wiring.trace) wiring.trace->Detach();
  HostServices::Set({});
  synth::ClipBuilder::SetSilent(false);
  SceneInit::SetSteps({});
  ManagerAudio::ResetState();
  ManagerDialog::ResetState();
  DecorativeLoops::ResetState();
  TouchManager::ResetState();
  PlatformTouches::ResetState();
  MainThreadTask::ResetState();
}

}  // namespace gemglide

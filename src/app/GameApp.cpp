#include "app/GameApp.h"

#include <SDL.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/GameWiring.h"
#include "app/StartUp.h"
#include "data/Log.h"
#include "engine/Fonts.h"
#include "engine/FrameLoop.h"
#include "engine/FrameRequests.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SdlPlatform.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "profile/ManagerLocalData.h"
#include "shell/InitGA.h"
#include "shell/Scenes.h"
#include "shell/ShellServices.h"
#include "shell/ShellSettings.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"

namespace gemglide {

namespace {

const std::string kTag = "GameApp-------";

// Set by SIGTERM or SIGINT in a headless run; the frame loop then ends as a
// closed window would, saving on the way out.
volatile std::sig_atomic_t gStopRequested = 0;

void RequestStop(int) { gStopRequested = 1; }

// A second signal while the game saves ends it at once.
void CatchStopSignals() {
  gStopRequested = 0;
  struct sigaction action {};
  action.sa_handler = RequestStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void RestoreStopSignals() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

// Peak resident memory of this process in kB (0 when unknown).
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// With GEMGLIDE_REPORT_FIRST_FRAME set, the moment the first frame is on
// screen and the memory used by then go to standard error (for benchmarks).
void ReportFirstFrame() {
  if (!std::getenv("GEMGLIDE_REPORT_FIRST_FRAME")) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::cerr << "first-frame-ns=" << (static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec)
            << " peak-rss-kb=" << PeakRssKb() << std::endl;
}

// With GEMGLIDE_REPORT_FRAMES=FILE, one line per frame goes to FILE: game
// time, the frame's busy time in microseconds (outside the waits, where the
// back end has a real clock), 1 when it was drawn, and the draw calls it
// handed to SDL (for benchmarks: the calls, unlike the time, do not depend on
// how busy the machine is).
class FrameReport {
 public:
  FrameReport() {
    if (const char* path = std::getenv("GEMGLIDE_REPORT_FRAMES")) _out.open(path, std::ios::trunc);
  }
  void Frame(Platform& platform, bool drawn) {
    if (!_out) return;
    const long long calls = platform.GetRenderer().DrawCalls();
    _out << Time::GameTime() << ' ' << std::lround(platform.LastFrameBusySeconds() * 1e6) << ' ' << (drawn ? 1 : 0)
         << ' ' << calls - _callsBefore << '\n';
    _callsBefore = calls;
  }

 private:
  std::ofstream _out;
  long long _callsBefore = 0;
};

}  // namespace

std::string ResolveDataDir(const std::string& requested) {
  std::string dir = requested;
  if (dir.empty()) {
    if (char* pref = SDL_GetPrefPath(nullptr, "gemglide")) {
      dir = pref;
      SDL_free(pref);
    }
  }
  if (dir.empty()) dir = DefaultDataFolder().string();
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return dir;
}

int RunGame(const Options& options) {
  Log::SetVerbose(options.verbose);
  if (!options.font.empty()) Fonts::SetFontPath(options.font);
  std::string settingsError;
  ShellSettings shell = ShellSettings::FromEnvironment(settingsError);
  if (!settingsError.empty()) Log::Warning(kTag, settingsError);
  ShellSettings::SetCurrent(shell);

  // One game per data folder, checked before a window opens.
  const std::string dataDir = ResolveDataDir(options.dataDir);
  if (const TaskResult folder = PrepareDataFolder(dataDir); !folder.ok) {
    std::cerr << "gemglide: cannot start: " << folder.error << "\n";
    return 1;
  }
  std::string lockError;
  const std::unique_ptr<DataFolderLock> folderLock = DataFolderLock::Acquire(dataDir, &lockError);
  if (!folderLock) {
    std::cerr << "gemglide: cannot start: " << lockError << "\n";
    return 1;
  }

  std::unique_ptr<Platform> platform;
  // Without a window the art is painted only when a frame drawn for a
  // screenshot shows it; a window paints it all while the loader shows.
  Sprite::SetDeferredPainting(options.headless);
  if (options.headless) {
    platform = std::make_unique<HeadlessPlatform>();
  } else {
    std::string error;
    platform = SdlPlatform::Open(WindowSettings{}, error);
    if (!platform) {
      std::cerr << "gemglide: " << error << "\n(use --headless to run without a display)\n";
      return 1;
    }
  }

  StartCore(options);
  if (const TaskResult profile = OpenProfile(dataDir); !profile.ok) {
    std::cerr << "gemglide: cannot start: " << profile.error << "\n";
    platform.reset();
    SDL_Quit();
    return 1;
  }
  // The game's own log goes to its file from here on.
  if (std::string logError; !Log::OpenFile(dataDir, logError)) Log::Warning(kTag, "no log file", logError);
  AnalyticsFileSettings analytics;
  analytics.folder = shell.analyticsDir.empty() ? dataDir : shell.analyticsDir;
  analytics.maxBytes = shell.analyticsMaxBytes;
  InitGA::Configure(analytics);
  InstallShellServices({dataDir, options.headless});

  GameWiring wiring;
  if (const std::string error = PrepareWiring(options, dataDir, wiring); !error.empty()) {
    std::cerr << "gemglide: " << error << "\n";
    CloseProfile();
    platform.reset();
    SDL_Quit();
    return wiring.exitCode != 0 ? wiring.exitCode : 1;
  }

  FrameLoop loop(*platform);
  ConnectGame(loop, options, wiring);
  int exitCode = 0;
  GameSceneSettings scene;
  scene.sceneVersion = options.sceneVersion;
  scene.loadTime = shell.loadTime;
  scene.makeArtAhead = !options.headless;
  scene.consentTestMode = shell.consentTestMode;
  scene.showUpgrade = options.showUpgrade;
  scene.tablesDone = [&](const TaskResult& result) {
    if (result.ok) {
      Log::Info(kTag, CoreSummary());
      return;
    }
    std::cerr << "gemglide: cannot start: " << result.error << "\n";
    exitCode = 1;
    loop.RequestQuit();
  };
  Scene::Load(Scenes::BuildLoader(scene));

  FrameHooks& hooks = loop.Hooks();
  const auto lastFrame = [&] {
    return loop.QuitRequested() || (options.frames > 0 && loop.FramesRun() + 1 == options.frames);
  };
  // Headless runs draw only the frame that is written to the screenshot.
  hooks.drawThisFrame = [&] { return !options.screenshot.empty() && lastFrame(); };
  hooks.drawn = [&](Renderer& renderer) {
    if (lastFrame() && !options.screenshot.empty() && !renderer.SaveScreenshot(options.screenshot)) exitCode = 1;
  };
  // The window turns these signals into a quit of its own.
  if (options.headless) CatchStopSignals();
  FrameReport report;
  std::int64_t drawnBefore = 0;
  hooks.presented = [&](std::int64_t frame) {
    report.Frame(*platform, loop.FramesDrawn() != drawnBefore);
    drawnBefore = loop.FramesDrawn();
    if (frame == 1) {
      ReportFirstFrame();
      OpenSound(options, wiring);  // the loader is on screen: now the slow part
    }
    if (gStopRequested) loop.RequestQuit();
    // A run of so many frames runs them back to back, resting or not.
    if (options.frames > 0) FrameRequests::Next();
  };
  bool lastSaveOk = true;
  hooks.quitting = [&lastSaveOk] {
    lastSaveOk = ManagerLocalData::SaveDataBeforeExit();
    if (!lastSaveOk) Log::Error(kTag, "the store could not be saved");
  };
  loop.Run(options.frames);
  if (options.headless) RestoreStopSignals();

  if (wiring.exitCode != 0) {
    std::cerr << "gemglide: " << wiring.message << "\n";
    exitCode = wiring.exitCode;
  } else if (!lastSaveOk && options.headless && exitCode == 0) {
    // A run that tests or scripts rely on must not pass for a saved game.
    std::cerr << "gemglide: the last save failed (" << SaveProblemText(ManagerLocalData::LastSaveProblem())
              << "): progress since the last successful save is not stored\n";
    exitCode = 1;
  }

  // Tear down in order: the scene (and its threads), the store, fonts, then
  // the window.
  Scene::ResetState();
  DisconnectGame(wiring);
  RemoveShellServices();
  CloseProfile();
  InitGA::ResetState();
  Log::CloseFile();
  Fonts::ResetState();
  platform.reset();
  SDL_Quit();
  return exitCode;
}

}  // namespace gemglide

// GameWiring: connects the layers that the engine does not know to the
// frame loop and the game scene — the main-thread task queue, the touch
// library, the sound device and its clips, the play screen, the adverts
// (the ad layer, the house network and its cards, as the settings say),
// the tunables set for the run, and for scripted runs the moves player and
// the trace.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/DesktopControls.h"
#include "app/GameSettings.h"
#include "app/Options.h"
#include "gameplay/script/MoveScript.h"

namespace gemglide {

class AudioDevice;
class FrameLoop;
class HouseAdNetwork;
class Trace;

struct GameWiring {
  std::shared_ptr<AudioDevice> audio;
  std::unique_ptr<Trace> trace;
  std::optional<MoveScript> script;
  DesktopControls desktop;
  GameSettings settings;
  // The house network; none when adverts are off.
  std::shared_ptr<HouseAdNetwork> adNetwork;
  std::string dataDir;
  // A scripted run that could not go on sets these (and so does a setting
  // that stops start-up, with status 2).
  int exitCode = 0;
  std::string message;

  GameWiring();
  ~GameWiring();
};

// Reads the settings of the data folder, the moves file and the advert plan,
// and opens the trace; the error names the file (and line or member).
std::string PrepareWiring(const Options& options, const std::string& dataDir, GameWiring& wiring);
// Connects everything to the loop and to the game scene's start-up.
void ConnectGame(FrameLoop& loop, const Options& options, GameWiring& wiring);
// Opens the sound device (silence headless, or when none opens). The window
// does it once its first frame is on screen, as opening a device takes a
// while and loads the sound libraries: the loader shows first.
void OpenSound(const Options& options, GameWiring& wiring);
// Undoes what ConnectGame installed in process-wide places.
void DisconnectGame(GameWiring& wiring);

}  // namespace gemglide

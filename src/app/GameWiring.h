// GameWiring: connects the layers that the engine does not know to the
// frame loop and the game scene — the main-thread task queue, the touch
// library, the sound device and its clips, the play screen, and for
// scripted runs the moves player and the trace.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "gameplay/script/MoveScript.h"

namespace gemglide {

class AudioDevice;
class FrameLoop;
class Trace;

struct GameWiring {
  std::shared_ptr<AudioDevice> audio;
  std::unique_ptr<Trace> trace;
  std::optional<MoveScript> script;
  // A scripted run that could not go on sets these.
  int exitCode = 0;
  std::string message;

  GameWiring();
  ~GameWiring();
};

// Reads the moves file and opens the trace; the error names the file.
std::string PrepareWiring(const Options& options, GameWiring& wiring);
// Connects everything to the loop and to the game scene's start-up.
void ConnectGame(FrameLoop& loop, const Options& options, GameWiring& wiring);
// Opens the sound device (silence headless, or when none opens). The window
// does it once its first frame is on screen, as opening a device takes a
// while and loads the sound libraries: the loader shows first.
void OpenSound(const Options& options, GameWiring& wiring);
// Undoes what ConnectGame installed in process-wide places.
void DisconnectGame(GameWiring& wiring);

}  // namespace gemglide

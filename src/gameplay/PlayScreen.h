// PlayScreen: puts the play screen into the game scene — the controller and
// its effect sequencer, the board's block layer, the ready strip, the score
// panel, the drag highlights and preview, the achievement banners, the input
// handler and keyboard play — on the scene's "GamePlayDialog" object, and starts it once the
// scene runs.
#pragma once

#include <memory>

namespace gemglide {

class AudioCarrier;
class GamePlayDialog;
class Node;

// Builds the screen under `gamePlayDialog` and returns its controller.
GamePlayDialog& InstallPlayScreen(Node& gamePlayDialog);

}  // namespace gemglide

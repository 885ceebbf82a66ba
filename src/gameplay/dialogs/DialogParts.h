// The pieces the game's dialogs are built from in code: a dimmed full-screen
// root, text lines and buttons, in one look; and the "again" step that both
// game-over boards share.
#pragma once

#include <memory>
#include <string>

#include "engine/Math2D.h"

namespace gemglide {

class GamePlayDialog;
class Label;
class Node;

std::shared_ptr<Node> MakeDialogRoot(const std::string& name);
Label& AddDialogText(Node& parent, const std::string& name, int size, Vec2 at, const std::string& text = "0",
                     Color color = {});
Node& AddDialogButton(Node& parent, const std::string& name, Vec2 at, Color color, const std::string& text);

// The part of a dialog named `name` (anywhere under it). A dialog on screen
// is a copy of its template, so it looks its parts up again when it starts
// instead of keeping the template's.
Node* DialogNode(Node& dialog, const std::string& name);
Label* DialogLabel(Node& dialog, const std::string& name);

// Switches the light of the top bar's mask off or back on (while a dialog
// covers the screen); nothing when the screen has no mask.
void SetTopMaskLight(bool on);

// Closes the game-over board named `dialogName`, starts the next game on the
// screen and brings the music back.
void PlayAgain(const char* dialogName, GamePlayDialog* screen);

}  // namespace gemglide

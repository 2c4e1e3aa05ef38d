#pragma once
// Puts the player's settings into effect: the window (size and full screen), the music and effects
// volumes and switches, the draw distance, the interface size and the palette. Called at launch and
// whenever the settings page changes something.
#include "game/core/GameSettings.h"

namespace content {

// `window`: also resize the window and switch full screen (launch decides those itself, before the
// window opens, so that a command-line size wins).
void ApplySettings(const game::GameSettings& s, bool window);

}  // namespace content

#pragma once
// The start-up screens' waits (splash, loading bars, the consent hand-over) end early on any key, click,
// tap or gamepad button (the pad's buttons reach the game as keys). Only a press that went down in this
// frame counts, so the press that answered a screen does not also skip the next wait.
#include "engine/scene/Routine.h"

namespace game {

bool SkipPressed();

// Waits `seconds` of real time, or until a press after the first frame of the wait. The wait runs on
// real time so that a game clock held at 0 cannot stop the boot.
engine::Routine SkippableWait(float seconds);

}  // namespace game

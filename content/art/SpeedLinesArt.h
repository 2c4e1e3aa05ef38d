#pragma once
// The nitro's wind streaks in front of the race camera (see game::SpeedLines).
#include "engine/scene/GameObject.h"

namespace content::art {

// Builds the streak mesh as a child "SpeedLines" of `camera` and a game::SpeedLines on the camera
// that drives it. The streaks lie in a loose ring round the view axis, clear of the car below the
// middle of the picture, repeating every `period` metres ahead.
void BuildSpeedLines(engine::GameObject& camera);

}  // namespace content::art

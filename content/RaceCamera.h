#pragma once
// The race camera's components on the main camera object: the chase camera and the state machine
// whose "follow" state drives it after every frame.
#include "engine/scene/GameObject.h"

namespace content {

// Turns `camera` (the object tagged "MainCamera") into the race's chase camera.
void MakeChaseCamera(engine::GameObject& camera);

}  // namespace content

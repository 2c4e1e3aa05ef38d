#pragma once
// Keeps the player's profile in step with the application. It sits on the game's core object: the
// profile is loaded when that object is created, written (cars and worlds, then the rest, then a wait
// for the disk) when the application goes to the background or the object goes away, and read again
// when the application comes back.
#include "engine/scene/Component.h"

namespace game {

class ProfileKeeper : public engine::Behaviour {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
};

}  // namespace game

#pragma once
// Makes a police car that is keeping its distance swerve into the player's lane after a short,
// random delay. A side touch by another car pauses it for a moment (DeactivateTime).
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class OpponentDynamics;
class PoliceActivity;

class SeekPlayerActivity : public engine::Behaviour {
public:
    // Authored: range of the delay before swerving, seconds.
    float minChangeLaneTimer = 1.5f;
    float maxChangeLaneTimer = 3.0f;

    void SetDeactivateTime(float seconds) { deactivateTimer = seconds; }
    float ChangeLaneTimer() const { return changeLaneTimer; }

    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::GameObject> playerKin;
    engine::Ref<OpponentDynamics> opponentK;
    engine::Ref<PoliceActivity> policeBehaviour;
    float changeLaneTimer = -1;
    float deactivateTimer = -1;
};

}  // namespace game

#pragma once
// Keeps a fast body from passing through things between two physics steps: when the body moved
// further in one step than its own smallest half-size, a ray along that move finds what it went
// through and the body is put back just before it.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

class AvoideThings : public engine::Behaviour {
    LS_DECLARE_MESSAGES(AvoideThings)
public:
    // Authored.
    int layerMask = ~0;      // what the guard ray can hit
    float skinWidth = 0.1f;  // share of the smallest half-size left as a gap

    float MinimumExtent() const { return minimumExtent; }
    int Corrections() const { return corrections; }

    // The body was moved by hand: that move is not a step to check.
    void OnBallRespawn(engine::Vec3 lastShotPosition) { previousPosition = lastShotPosition; }
    // The scene moved back (floating origin): the swept ray starts where the body now stood.
    void OnWorldShift(engine::Vec3 delta) { previousPosition = previousPosition - delta; }

    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody> myBody;
    engine::Vec3 previousPosition;
    float minimumExtent = 0;
    float partialExtent = 0;
    float sqrMinimumExtent = 0;
    int corrections = 0;
};

}  // namespace game

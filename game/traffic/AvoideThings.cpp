/*
 * Sweeps a ray along a body's last move: Awake takes the size limits from a collider, then
 * FixedUpdate measures the move from previousPosition, corrects the body if needed and stores its
 * position for the next step.
 */
#include "game/traffic/AvoideThings.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/core/messages/TrackMessages.h"

namespace game {

LS_DEFINE_MESSAGES(AvoideThings, engine::Behaviour) {
    t.On(msg::OnWorldShift, &AvoideThings::OnWorldShift);
}

void AvoideThings::Awake() {
    myBody = GetComponent<engine::Rigidbody>();
    previousPosition = myBody ? myBody->Position() : transform()->Position();
    if (auto* col = GetComponentInChildren<engine::Collider>(true)) {
        const engine::Bounds b = col->Bounds();
        const engine::Vec3 half = b.extents;
        minimumExtent = std::min({half.x, half.y, half.z});
    }
    // With a smallest half-size of 0.5 and skinWidth 0.1 this is 0.45: a corrected body's centre
    // is put 0.45 before the hit point.
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

void AvoideThings::FixedUpdate() {
    engine::Rigidbody* body = myBody.get();
    if (!body) return;
    const engine::Vec3 pos = body->Position();
    const engine::Vec3 m = pos - previousPosition;
    // Comparing squares spares the root on slow steps. Without a collider minimumExtent stays 0
    // and the check is off; the test also keeps len above zero for the division.
    if (m.SqrLength() > sqrMinimumExtent && minimumExtent > 0) {
        const float len = m.Length();
        // The ray passes through the body's own collider at its new place: only others count.
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
                 previousPosition, m / len, len, layerMask, engine::QueryTriggerInteraction::Ignore)) {
            if (hit.rigidbody == body) continue;
            body->SetPosition(hit.point - (m / len) * partialExtent);
            ++corrections;
            break;
        }
    }
    previousPosition = body->Position();
}

}  // namespace game

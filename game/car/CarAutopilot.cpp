/*
 * Drives the car through the lanes without a player: when its lane is blocked ahead or a random
 * wait has run out, it asks PlayerDynamics for a one-lane move to a free neighbour. Update decides
 * only while the car is alive and settled on a lane, so the wait does not run down during a move.
 */
#include "game/car/CarAutopilot.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/Mark.h"

namespace game {

void CarAutopilot::Start() {
    kinematics = GetComponent<PlayerDynamics>();
    if (startCar) {
        for (const engine::MessageId& m :
             {msg::OnStartGame, msg::OnStartPlayerRun, msg::RaceStarted, msg::OnStartRunning})
            gameObject()->SendMessage(m, {}, engine::SendMessageOptions::DontRequireReceiver);
    }
    // The first change of its own comes after the longest wait.
    nextChange = maxLaneTime;
}

bool CarAutopilot::Blocked(int lane) const {
    EndlessPlayer* follower = kinematics->Follower();
    const float width = follower && follower->LastToken() ? follower->LastToken()->width : 17.5f;
    // The ray starts at the x of the lane asked about, not of the car, so a neighbour can be
    // tested before moving there.
    const float x = width * 0.5f * PlayerDynamics::LaneFactor(lane, PlayerDynamics::LaneCount());
    const engine::Vec3 p = transform()->Position();
    const int mask = (1 << layers::Traffic) | (1 << layers::Police) | (1 << layers::Blocks);
    engine::RaycastHit hit;
    return engine::Physics::Raycast({x, p.y + 0.8f, p.z + 3.0f}, engine::Vec3::Forward(), lookAhead, mask,
                                    hit);
}

void CarAutopilot::ChangeTo(int dir) {
    if (dir > 0)
        kinematics->SetForceOneLaneDx(true);
    else
        kinematics->SetForceOneLaneSx(true);
    ++laneChanges;
    nextChange = engine::Random::Range(minLaneTime, maxLaneTime);
}

void CarAutopilot::Update() {
    if (!kinematics || kinematics->PlayerIsDead() || !kinematics->IsOnLane()) return;
    const int lane = kinematics->CurrentLane();
    const int last = PlayerDynamics::LaneCount() - 1;
    nextChange -= engine::Time::DeltaTime();
    const bool blocked = Blocked(lane);
    // A blocked lane is acted on whatever wait is left, so with both neighbours taken it tries
    // again next frame; the 0.5 s set below counts once the lane is clear.
    if (!blocked && nextChange > 0) return;
    // Prefer a free neighbour; without traffic, either way (inwards at the edges).
    const bool leftOk = lane > 0 && !Blocked(lane - 1);
    // At the outermost lanes the missing neighbour is not probed.
    const bool rightOk = lane < last && !Blocked(lane + 1);
    if (leftOk && rightOk)
        ChangeTo(engine::Random::Value() < 0.5f ? -1 : 1);
    else if (leftOk)
        ChangeTo(-1);
    else if (rightOk)
        ChangeTo(1);
    else
        nextChange = 0.5f;
}

}  // namespace game

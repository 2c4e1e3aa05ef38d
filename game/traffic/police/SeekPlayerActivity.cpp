/*
 * On every physics step, weighs the police car's lane against the player's and, once a random
 * countdown has run out, hands the player's lane to OpponentDynamics. PoliceActivity on the same
 * object supplies the chase state that gates this.
 */
#include "game/traffic/police/SeekPlayerActivity.h"

#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/RoadLinks.h"
#include "game/traffic/police/PoliceActivity.h"

namespace game {

void SeekPlayerActivity::Awake() {
    opponentK = GetComponent<OpponentDynamics>();
    policeBehaviour = GetComponent<PoliceActivity>();
}

void SeekPlayerActivity::FixedUpdate() {
    if (!playerKin) playerKin = road::FindPlayer();
    const float dt = engine::Time::FixedDeltaTime();
    if (deactivateTimer >= 0) deactivateTimer -= dt;
    PoliceActivity* pol = policeBehaviour.get();
    OpponentDynamics* car = opponentK.get();
    if (!pol || !car || !playerKin || car->IsExploded()) return;
    if (pol->State() != PoliceActivity::EnemyState::KeepDistance || deactivateTimer >= 0) return;

    // The player's lane as the traffic counts lanes.
    const int target = road::ReadPlayer(playerKin.get()).currentLane / 2;
    if (car->CurrentLane() == target) {
        // Redrawn on every step the lanes match, so the full delay starts when the player moves
        // away.
        changeLaneTimer = engine::Random::Range(minChangeLaneTimer, maxChangeLaneTimer);
        return;
    }
    changeLaneTimer -= dt;
    if (changeLaneTimer < 0) {
        // The old lane has to be saved before the next line overwrites it.
        car->SetPreviousLane(car->CurrentLane());
        car->SetCurrentLane(target);
    }
}

}  // namespace game

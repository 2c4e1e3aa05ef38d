/*
 * Reads the player's car through whichever component the object carries. The queries with a
 * driving-model answer try PlayerDynamics first, through Driving(); without it they fall back on
 * the rigidbody, the EndlessPlayer, the transform or the race-wide state in RaceHub. Nothing is
 * cached, so each call looks its components up again. A null or destroyed object is accepted
 * everywhere: it reads as zero or null, except that the nitro and stopped queries then answer from
 * RaceHub.
 */
#include "game/traffic/PlayerView.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/GameCore.h"
#include "game/track/RaceHub.h"

namespace game {

engine::GameObject* PlayerView::Find() {
    return engine::GameObject::FindWithTag(tags::Player);
}

engine::Rigidbody* PlayerView::Body(engine::GameObject* player) {
    return engine::Alive(player) ? player->GetComponent<engine::Rigidbody>() : nullptr;
}

engine::Vec3 PlayerView::Position(engine::GameObject* player) {
    if (!engine::Alive(player)) return engine::Vec3::Zero();
    if (engine::Rigidbody* rb = Body(player)) return rb->Position();
    return player->transform()->Position();
}

namespace {
PlayerDynamics* Driving(engine::GameObject* player) {
    return engine::Alive(player) ? player->GetComponent<PlayerDynamics>() : nullptr;
}
}  // namespace

float PlayerView::ForwardSpeed(engine::GameObject* player) {
    // Driving() and Body() both return null for a dead object, so a missing car falls through to 0
    // here.
    if (PlayerDynamics* pd = Driving(player)) return pd->Speed();
    engine::Rigidbody* rb = Body(player);
    return rb ? rb->Velocity().z : 0.0f;
}

int PlayerView::CurrentLane(engine::GameObject* player) {
    if (!engine::Alive(player)) return 0;
    if (PlayerDynamics* pd = Driving(player)) return pd->CurrentLane();
    // A car without the driving model (the attract drive's): the lane it is nearest to.
    const float x = Position(player).x;
    const auto& lanes = GameCore::lanes;
    int best = 0;
    float bestDist = 1e30f;
    for (size_t i = 0; i < lanes.size(); ++i) {
        // Lane entries are multiples of 8.75 world units: an entry of 2 has its centre at x 17.5.
        // The strict comparison below keeps the lower index on a tie, and an empty lane list
        // leaves lane 0.
        const float d = std::fabs(lanes[i] * 8.75f - x);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

float PlayerView::Distance(engine::GameObject* player) {
    if (!engine::Alive(player)) return 0;
    if (PlayerDynamics* pd = Driving(player)) return pd->Distance();
    if (auto* follower = player->GetComponent<EndlessPlayer>()) return follower->Meters();
    return Position(player).z;
}

bool PlayerView::NitroActive(engine::GameObject* player) {
    if (PlayerDynamics* pd = Driving(player)) return pd->NitroActive();
    return RaceHub::Get().IsNitroActive();
}

bool PlayerView::IsDeadOrStopping(engine::GameObject* player) {
    if (PlayerDynamics* pd = Driving(player)) return pd->PlayerIsDead() || pd->PlayerIsStopping();
    // Without the driving model: a race that is over.
    return RaceHub::Get().GameState() == GameplayStates::GameOver;
}

}  // namespace game

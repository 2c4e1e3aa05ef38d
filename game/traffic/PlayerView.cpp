#include "game/traffic/PlayerView.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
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

float PlayerView::ForwardSpeed(engine::GameObject* player) {
    engine::Rigidbody* rb = Body(player);
    return rb ? rb->Velocity().z : 0.0f;
}

int PlayerView::CurrentLane(engine::GameObject* player) {
    if (!engine::Alive(player)) return 0;
    const float x = Position(player).x;
    const auto& lanes = GameCore::lanes;
    int best = 0;
    float bestDist = 1e30f;
    for (size_t i = 0; i < lanes.size(); ++i) {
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
    if (auto* follower = player->GetComponent<EndlessPlayer>()) return follower->Meters();
    return Position(player).z;
}

bool PlayerView::NitroActive(engine::GameObject* /*player*/) {
    return RaceHub::Get().IsNitroActive();
}

bool PlayerView::IsDeadOrStopping(engine::GameObject* /*player*/) {
    // A race that is over or whose clock ran out: the car is coming to a stop.
    const GameplayStates s = RaceHub::Get().GameState();
    return s == GameplayStates::GameOver;
}

}  // namespace game

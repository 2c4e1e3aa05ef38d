#include "game/startup/DemoDriver.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "game/core/messages/RaceMessages.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelRoot.h"

namespace game {

namespace {
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

EndlessTrack* FindTrack() {
    return engine::FindObjectOfType<EndlessTrack>();
}
}  // namespace

void DemoDriver::Start() {
    if (!startRoad) return;
    EndlessTrack* track = FindTrack();
    if (!track) {
        // No world was made by the game's core: make world 0 from its template.
        if (worldTemplate) {
            engine::GameObject* go = engine::Instantiate(*worldTemplate);
            go->SetName("THISISWORLD0");
            track = FindTrack();
        }
    }
    if (!track) {
        engine::Log::Error("Demo drive: there is no world with a track generator to drive on");
        return;
    }
    // The same start the race controller gives a race: the level and the world are reset, then started.
    engine::GameObject* level = nullptr;
    if (LevelRoot* root = LevelRoot::ExistingInstance()) level = root->Root()->gameObject();
    for (const engine::MessageId* m : {&msg::OnGameover, &msg::OnStartGame}) {
        if (level) level->BroadcastMessage(*m, {}, kOptional);
        track->gameObject()->BroadcastMessage(*m, {}, kOptional);
    }
}

engine::Vec3 DemoDriver::Direction() const {
    // Straight down the road, in the follower's driving direction (the road runs along +z).
    auto* follower = GetComponent<EndlessPlayer>();
    engine::Vec3 dir = engine::Vec3::Forward();
    if (follower && follower->ActiveBranch()) {
        engine::Vec3 t = follower->TokenTangent();
        t.y = 0;
        if (t.SqrLength() > 1e-6f) dir = t.Normalized();
    }
    return dir;
}

void DemoDriver::Update() {
    if (!moveCar || GetComponent<engine::Rigidbody>()) return;  // the body moves in the physics steps
    transform()->SetPosition(transform()->Position() + Direction() * (speed * engine::Time::DeltaTime()));
}

void DemoDriver::FixedUpdate() {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!moveCar || !body) return;
    body->MovePosition(body->Position() + Direction() * (speed * engine::Time::FixedDeltaTime()));
}

}  // namespace game

/*
 * Drives a car along the endless road without a player. On its first frame the driver makes sure a
 * world with a track generator exists and sends it the messages that reset and start a race. From
 * then on it moves the car at a steady speed along the direction its track follower reports. The
 * car is moved in the physics steps if it has a rigidbody and in the frame update otherwise, so it
 * never advances twice.
 */
#include "content/DemoDriver.h"

#include "content/art/Look.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "game/core/GameTags.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelRoot.h"

namespace content {

namespace {
// Objects that have no handler for a message are fine, since not each part of the level or world
// listens to both.
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

game::EndlessTrack* FindTrack() {
    return engine::FindObjectOfType<game::EndlessTrack>();
}
}  // namespace

// Does nothing when `startRoad` is off, which leaves the road as it is.
void DemoDriver::Start() {
    if (!startRoad) return;
    game::EndlessTrack* track = FindTrack();
    if (!track) {
        // No world was made by the game's core: make world 0 from its template.
        if (engine::PrefabPtr world = engine::PrefabRegistry::Get("GameWorld")) {
            engine::GameObject* go = engine::Instantiate(*world);
            go->SetName("THISISWORLD0");
            // Searches again rather than trusting the template: if it carries no track generator,
            // the error below is logged and no road is started.
            track = FindTrack();
        }
    }
    if (!track) {
        engine::Log::Error("Demo drive: there is no world with a track generator to drive on");
        return;
    }
    // The same start the race controller gives a race: the level and the world are reset, then started.
    engine::GameObject* level = nullptr;
    if (game::LevelRoot* root = game::LevelRoot::ExistingInstance()) level = root->Root()->gameObject();
    // The order matters: "OnGameover" clears the previous run before "OnStartGame" begins the new
    // one. Both go to the level, if there is one, before the track.
    for (const char* m : {"OnGameover", "OnStartGame"}) {
        if (level) level->BroadcastMessage(m, {}, kOptional);
        track->gameObject()->BroadcastMessage(m, {}, kOptional);
    }
}

// Always returns a direction of length 1, so the callers can multiply it by speed and time.
engine::Vec3 DemoDriver::Direction() const {
    // Straight down the road, in the follower's driving direction (the road runs along +z).
    auto* follower = GetComponent<game::EndlessPlayer>();
    engine::Vec3 dir = engine::Vec3::Forward();
    if (follower && follower->ActiveBranch()) {
        engine::Vec3 t = follower->TokenTangent();
        // Slopes are flattened out, so the car keeps its height. A tangent that is almost vertical
        // leaves nothing to normalize, and the car then goes straight along +z.
        t.y = 0;
        if (t.SqrLength() > 1e-6f) dir = t.Normalized();
    }
    return dir;
}

void DemoDriver::Update() {
    if (GetComponent<engine::Rigidbody>()) return;  // the body moves in the physics steps
    transform()->SetPosition(transform()->Position() + Direction() * (speed * engine::Time::DeltaTime()));
}

void DemoDriver::FixedUpdate() {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    // At 75 m/s a step of 0.02 s moves the body 1.5 m.
    body->MovePosition(body->Position() + Direction() * (speed * engine::Time::FixedDeltaTime()));
}

void BuildDemoDrive() {
    engine::GameObject* car = engine::GameObject::Create("DemoCar");
    car->SetTag("Player");
    car->transform()->SetPosition({0, 0, 1});
    car->SetLayer(game::layers::Player);
    auto* body = car->AddComponent<engine::Rigidbody>();
    // A kinematic body goes where MovePosition puts it, so collisions and forces do not push the
    // car off its course.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* box = car->AddComponent<engine::BoxCollider>();
    // Half the height of 1.5, so the box stands on the car's origin and reaches from 0 to 1.5.
    box->SetCenter({0, 0.75f, 0});
    box->SetSize({2, 1.5f, 4.4f});
    art::BuildCarVisual(*car, engine::Color::Hex(0xd23c2c), 1);
    car->AddComponent<game::EndlessPlayer>();
    car->AddComponent<DemoDriver>();
}

}  // namespace content

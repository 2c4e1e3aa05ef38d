/*
 * Slows the player's car on contact and returns the obstacle to its pool, either after the hit or
 * once the player has left it behind. Update needs the player only to measure that distance, and
 * looks it up again whenever the reference is empty.
 */
#include "game/traffic/RoadBlockActivity.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/traffic/RoadLinks.h"

namespace game {

LS_DEFINE_MESSAGES(RoadBlockActivity, engine::Behaviour) {
    t.On(msg::OnChangePlayerCar, &RoadBlockActivity::OnChangePlayerCar);
}

float RoadBlockActivity::SpeedFactor(DamageLevel level) {
    static constexpr float kFactors[] = {0.95f, 0.9f, 0.85f};
    const int i = static_cast<int>(level);
    // The range check keeps a value cast from outside the enum from reading past the table.
    return i >= 0 && i < 3 ? kFactors[i] : 1.0f;
}

void RoadBlockActivity::OnChangePlayerCar() {
    player = road::FindPlayer();
}
void RoadBlockActivity::Start() {
    player = road::FindPlayer();
}

void RoadBlockActivity::Update() {
    if (!player) player = road::FindPlayer();
    engine::GameObject* p = player.get();
    if (!p) return;
    auto* body = p->GetComponent<engine::Rigidbody>();
    const float pz = body ? body->Position().z : p->transform()->Position().z;
    if (pz - transform()->Position().z > 30.0f) road::HandBack(gameObject(), PoolObjectType::RoadBlocker);
}

void RoadBlockActivity::OnTriggerEnter(engine::Collider* c) {
    if (!c) return;
    engine::Rigidbody* attached = c->AttachedRigidbody();
    // The collider may sit on a child of the car, so the tag is tested on the object that owns the
    // body.
    engine::GameObject* o = attached ? attached->gameObject() : c->gameObject();
    if (!o->CompareTag(tags::Player)) return;
    player = o;
    if (auto* body = o->GetComponent<engine::Rigidbody>()) {
        const engine::Vec3 v = body->Velocity();
        // Only z is scaled: 40 becomes 36 at Medium. At 5 or less, or when moving backwards, the
        // speed is left alone.
        if (v.z > 5.0f) body->SetVelocity(engine::Vec3(v.x, v.y, v.z * SpeedFactor(damageLevel)));
    }
    if (SoundsMan* s = SoundsMan::ExistingInstance())
        s->PlayGeneralGameSound(SoundsMan::GeneralGameSounds::RoadBlockSmash);
    // The effect is attached to the car, not to the obstacle, which is handed back on the next
    // line.
    road::RequestEffect(o->transform(), engine::Vec3(0, 1.5f, 1.3f), PoolObjectType::RoadBlockHitFx, true);
    road::HandBack(gameObject(), PoolObjectType::RoadBlocker);
}

}  // namespace game

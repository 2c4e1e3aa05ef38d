/*
 * Runs a pooled effect on a single countdown. A spawn message places the object, plays its systems
 * and sets releaseTimer; Update counts it down, and Finish stops the systems and returns the
 * object to the pool. The pool activates the object before sending the message, which Spawn relies
 * on, as it plays nothing on an inactive one.
 */
#include "game/traffic/EffectActivity.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/traffic/ObjectsPool.h"

namespace game {

LS_DEFINE_MESSAGES(EffectActivity, engine::Behaviour) {
    t.On(msg::Spawn, &EffectActivity::Spawn);
    t.On(msg::SpawnInPoint, &EffectActivity::SpawnInPoint);
    t.On(msg::OnGameover, &EffectActivity::OnGameover);
}

void EffectActivity::Awake() {
    psys = GetComponent<engine::ParticleSystem>();
    // The object's own system comes first, then one below it; the duration of this one alone sets
    // the release time.
    if (!psys) psys = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    // The systems are listed once here, so that playing and stopping them later allocates nothing.
    systems.clear();
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        systems.emplace_back(ps);
    StopAll();
    ClearAll();
}

void EffectActivity::PlayAll() {
    for (auto& ps : systems)
        if (ps) ps->Play(false);
}

void EffectActivity::StopAll() {
    for (auto& ps : systems)
        if (ps) ps->Stop(false);
}

void EffectActivity::ClearAll() {
    for (auto& ps : systems)
        if (ps) ps->Clear(false);
}

void EffectActivity::Spawn(EffectSpawnParameters p) {
    engine::Transform* at = p.spawnTransform;
    if (!engine::Alive(at)) return;
    // The offset is added in world axes: turning the spawn transform does not turn it.
    transform()->SetPosition(at->Position() + p.spawnOffset);
    transform()->SetRotation(at->Rotation());
    // From here the effect moves with that transform; the pool puts it back under the level root
    // on release.
    if (p.shouldParentToTransform) transform()->SetParent(at, true);
    if (!gameObject()->ActiveInHierarchy()) return;
    if (psys) {
        // Particles left from the last use would otherwise show up at the new place.
        ClearAll();
        PlayAll();
        StartRelease();
    } else {
        StartShortRelease();
    }
}

void EffectActivity::SpawnInPoint(engine::Vec3 point) {
    transform()->SetPosition(point);
    if (psys) {
        PlayAll();
        StartRelease();
    } else {
        StartShortRelease();
    }
}

// A system lasting 1.5 s gives a wait of 2 s.
void EffectActivity::StartRelease() {
    // The system's run, then half a second for its last particles.
    releaseTimer = (psys ? psys->main().duration : 0.0f) + 0.5f;
}

void EffectActivity::Update() {
    if (releaseTimer < 0) return;
    releaseTimer -= engine::Time::DeltaTime();
    if (releaseTimer < 0) Finish();
}

void EffectActivity::Finish() {
    releaseTimer = -1;
    StopAll();
    // The pool reads effectType from this component to find the list the object belongs to.
    if (ObjectsPool* pool = ObjectsPool::ExistingInstance()) pool->EffectFinshed(gameObject());
}

void EffectActivity::OnDisable() {
    // Taken back early (with the car it rode on): the wait ends with it.
    releaseTimer = -1;
}

void EffectActivity::OnGameover() {
    engine::Log::Info("FREEING EFFECTS");
}

}  // namespace game

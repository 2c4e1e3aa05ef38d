#include "game/traffic/EffectActivity.h"

#include "engine/app/Log.h"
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
    if (!psys) psys = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    if (psys) {
        psys->Stop(true);
        psys->Clear(true);
    }
}

void EffectActivity::Spawn(EffectSpawnParameters p) {
    engine::Transform* at = p.spawnTransform;
    if (!engine::Alive(at)) return;
    transform()->SetPosition(at->Position() + p.spawnOffset);
    transform()->SetRotation(at->Rotation());
    if (p.shouldParentToTransform) transform()->SetParent(at, true);
    if (!gameObject()->ActiveInHierarchy()) return;
    if (psys) {
        psys->Clear(true);
        psys->Play(true);
        StartRelease();
    } else {
        StartShortRelease();
    }
}

void EffectActivity::SpawnInPoint(engine::Vec3 point) {
    transform()->SetPosition(point);
    if (psys) {
        psys->Play(true);
        StartRelease();
    } else {
        StartShortRelease();
    }
}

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
    if (psys) psys->Stop(true);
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

#pragma once
// A pooled visual effect (explosion, smoke, sparks, pickup flash): placed at a transform or a point, it
// plays its particle system and hands itself back to the pool when the system has run its course
// (an effect without particles after 2 seconds). Deactivating it early stops the wait.
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/core/PoolTypes.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class EffectActivity : public engine::Behaviour {
    LS_DECLARE_MESSAGES(EffectActivity)
public:
    // What "Spawn" carries: where to appear and whether to ride along with that transform.
    struct EffectSpawnParameters {
        engine::Transform* spawnTransform = nullptr;
        engine::Vec3 spawnOffset;
        engine::Vec3 spawnPoint;
        bool shouldParentToTransform = false;

        EffectSpawnParameters() = default;
        EffectSpawnParameters(engine::Transform* t, engine::Vec3 offset, bool parent)
            : spawnTransform(t), spawnOffset(offset), shouldParentToTransform(parent) {}
        engine::Transform* SpawnTransform() const { return spawnTransform; }
        engine::Vec3 SpawnOffset() const { return spawnOffset; }
        engine::Vec3 SpawnPoint() const { return spawnPoint; }
        void SetSpawnPoint(engine::Vec3 p) { spawnPoint = p; }
        bool ParentToTransform() const { return shouldParentToTransform; }
    };

    // Authored (set by the pool for explosions, smoke and sparks).
    PoolObjectType effectType = PoolObjectType::Count;

    // Working state.
    engine::Ref<engine::ParticleSystem> psys;
    // Every particle system of the effect (psys first), played and stopped together.
    std::vector<engine::Ref<engine::ParticleSystem>> systems;
    // Seconds until the effect hands itself back; -1 while it is not placed.
    float releaseTimer = -1;

    void Spawn(EffectSpawnParameters p);
    void SpawnInPoint(engine::Vec3 point);
    void OnGameover();

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void StartRelease();
    void StartShortRelease() { releaseTimer = 2.0f; }
    void PlayAll();
    void StopAll();
    void ClearAll();
    void Finish();
};

}  // namespace game

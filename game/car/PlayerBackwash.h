#pragma once
// Near misses: a ray probes the road just ahead of the car every physics step. A traffic car that
// stays in the probe for `waitForDraftDuration` puts the player in its backwash: the driving model
// raises its speed cap, the run's combo multiplier goes up one step (and pays its coins), and the rear
// backwash effects grow one level. The next car caught before the backwash runs out (`draftDuration`)
// continues the combo; otherwise, or on any collision, the combo ends.
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace game {

class PlayerDynamics;

class PlayerBackwash : public engine::Behaviour {
    LS_DECLARE_MESSAGES(PlayerBackwash)
public:
    // ---- authored ----
    float waitForDraftDuration = 0.06f;
    float draftDuration = 2.0f;
    float draftDeltaSpeed = 30.0f;    // km/h on the speed cap while in a backwash
    float draftAcceleration = 20.0f;  // forward acceleration in the backwash (alternative model)
    int ignoreLayers = 0;             // layer mask the probe ignores (extended at creation)
    float horizontalOffset1[5] = {0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    float horizontalOffset2[5] = {0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    float horizontalOffset3[5] = {0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    // The rear effect's template (the race controller's first backwash effect); none: no rear effects.
    engine::PrefabPtr backwashFxTemplate;

    // ---- working state ----
    bool isInDraft = false;
    engine::Ref<engine::Collider> lastHitCollider;
    float waitForDraftTimer = -1;
    float endDraftTimer = -1;
    int currentBackwashFXLevel = -1;
    engine::Ref<engine::ParticleSystem> backwashFX_type[2];
    std::vector<engine::Ref<engine::ParticleSystem>> currentFxs;
    engine::Ref<PlayerDynamics> kinematics;
    bool trailParticlesOn = false;
    // Combo steps counted since creation (for the run report and tests).
    int comboSteps = 0;

    // Start and direction of the probe for the car at `carPosition`.
    static void ProbeRay(engine::Vec3 carPosition, bool wrongDirection, engine::Vec3& origin,
                         engine::Vec3& direction);
    static constexpr float kProbeLength = 10.0f;

    // ---- messages ----
    void PalyerHasCollided();
    void OnNitroActive(bool active);
    void OnStartRunning();
    void OnStartGame() { ActivateDraftParticles(false); }
    void OnTimeEnded() { ActivateDraftParticles(false); }
    void ActivateDraftParticles(bool active);

    // The rear effects one level up (one combo step), and all of them off.
    void RaiseFxLevel();
    void ClearFx();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void EndBackwashState();
    void CreateFx();
    bool HasRearNodes() const;
};

}  // namespace game

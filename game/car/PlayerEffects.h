#pragma once
// The car's look: nitro flames, trail particles, shield, magnet, headlights (on in the night world and
// wherever the road asks for them), blinking body parts, and the horn and the dipper, whose flashes
// make the traffic ahead move out of the lane.
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace game {

class PlayerDynamics;

class PlayerEffects : public engine::Behaviour {
    LS_DECLARE_MESSAGES(PlayerEffects)
public:
    // Authored.
    engine::Ref<engine::GameObject> shadow;
    engine::Ref<engine::ParticleSystem> nitroExp;
    engine::Ref<engine::GameObject> shield, brokenShield, MagnetFx;
    std::vector<engine::Ref<engine::GameObject>> blinkingParts;
    std::vector<engine::Ref<engine::GameObject>> rearNitro;
    std::vector<engine::Ref<engine::GameObject>> draftEffect;
    engine::Ref<engine::Transform> hornPos;  // the child "Smoke_pos" when not set
    int hornEffectDistance = 70;

    // Working state.
    engine::Ref<engine::GameObject> playerCar;
    engine::Ref<PlayerDynamics> kinematics;
    bool lightsActive = false;
    std::vector<engine::Ref<engine::GameObject>> tunnelLights;
    bool blinkingActive = false;
    bool canActiveDipper = true;
    bool canActiveHorn = true;

    // The night world keeps the headlights on.
    static bool LevelFive();

    void OnActivateLights(bool active);
    void ActivateNitroFx(bool active) { SetAllActive(rearNitro, active); }
    void ActivateDraftFx(bool active) { SetAllActive(draftEffect, active); }
    void ActivateShieldFx(bool active);
    void ActivateMagnetFx(bool active);
    void OnNitroActive(bool active);
    void OnChangePlayerEffect();
    void OnStartGame();
    void ActivateBlink(bool forceVisible);
    void ActivateHorn();
    void ActivateDipper();
    void PlayerIsDead() {}

    void Start() override;
    void Update() override;

private:
    static void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool active);
    void SetBlinkVisible(bool visible);
    engine::Routine HornRoutine();
    engine::Routine DipperRoutine();
};

}  // namespace game

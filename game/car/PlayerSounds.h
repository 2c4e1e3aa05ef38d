#pragma once
// The car's sounds: the engine loop, whose pitch rises with speed, and the one-shot sounds (hits, the
// nitro, the horn, the dipper) on three sources of the car's own. Clips come from the sound manager.
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class PlayerDynamics;

class PlayerSounds : public engine::Behaviour {
    LS_DECLARE_MESSAGES(PlayerSounds)
public:
    enum class PlayerSoundsType { Hit = 0, Nitro = 1, Horn = 2, Dipper = 3 };
    static constexpr int kPlayerSources = 3;
    static constexpr float kMaxEnginePitch = 2.4f;
    static constexpr float kPitchPerSpeed = 0.015f;

    // Authored.
    float minEnginePitch = 0.5f;

    // Working state.
    engine::Ref<engine::AudioSource> playerSources[kPlayerSources];
    engine::Ref<engine::AudioSource> engineSource;
    float engineSourceDelayTimer = -1;
    float playerSpeed = 0;
    engine::Ref<PlayerDynamics> playerKinematics;

    // Engine pitch for a car going `speed` world units per second.
    float EnginePitch(float speed) const;

    void PlayPlayerSound(PlayerSoundsType type);
    void OnNitroActive(bool active);
    void OnStartGame();
    void OnChangePlayerCar();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::AudioSource* NewSource(float volume, bool loop, float minDistance, float maxDistance);
};

}  // namespace game

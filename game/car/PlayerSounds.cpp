/*
 * Builds the car's audio sources in Awake and drives them from the car's speed and from messages.
 * The engine loop is started by Update once the car moves, and its pitch then follows the speed.
 * One-shot sounds share a small pool, where the first idle source takes the clip. The handlers for
 * a new game and a changed car only stop and reset the loop, and leave the restart to Update.
 */
#include "game/car/PlayerSounds.h"

#include <algorithm>

#include "game/audio/SoundsMan.h"
#include "game/car/CarClock.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"

namespace game {

LS_DEFINE_MESSAGES(PlayerSounds, engine::Behaviour) {
    t.On(msg::PlayPlayerSound, &PlayerSounds::PlayPlayerSound);
    t.On(msg::OnNitroActive, &PlayerSounds::OnNitroActive);
    t.On(msg::OnStartGame, &PlayerSounds::OnStartGame);
    t.On(msg::OnChangePlayerCar, &PlayerSounds::OnChangePlayerCar);
}

engine::AudioSource* PlayerSounds::NewSource(float volume, bool loop, float minDistance, float maxDistance) {
    auto* s = gameObject()->AddComponent<engine::AudioSource>();
    s->SetVolume(volume);
    s->SetLoop(loop);
    s->SetPlayOnAwake(false);
    s->SetSpatialBlend(1.0f);
    s->SetMinDistance(minDistance);
    s->SetMaxDistance(maxDistance);
    return s;
}

void PlayerSounds::Awake() {
    // One-shot sources: full volume, no looping, and heard from further away than the engine.
    for (auto& s : playerSources) {
        s = NewSource(1.0f, false, 10, 150);
        s->SetVelocityUpdateMode(engine::AudioSource::VelocityUpdateMode::Fixed);
    }
    // The engine source begins silent; OnStartGame or OnChangePlayerCar raises its volume.
    engineSource = NewSource(0.0f, true, 1, 60);
    if (SoundsMan* sm = SoundsMan::ExistingInstance()) engineSource->SetClip(sm->engineLoop);
    engineSource->SetPitch(minEnginePitch);
}

void PlayerSounds::Start() {
    playerKinematics = GetComponent<PlayerDynamics>();
    // A second try for the clip, in case the sound manager did not exist yet during Awake.
    if (engineSource && !engineSource->Clip())
        if (SoundsMan* sm = SoundsMan::ExistingInstance()) engineSource->SetClip(sm->engineLoop);
}

// With the defaults, a speed of 40 gives 0.5 + 40 * 0.015 = 1.1. The upper limit of 2.4 is reached
// at a speed of about 127.
float PlayerSounds::EnginePitch(float speed) const {
    return std::clamp(minEnginePitch + speed * kPitchPerSpeed, minEnginePitch, kMaxEnginePitch);
}

void PlayerSounds::Update() {
    if (!engineSource) return;
    const float dt = carclock::FrameTime();
    const bool paused = carclock::Paused();
    const bool dead = playerKinematics && playerKinematics->PlayerIsDead();
    playerSpeed = playerKinematics ? playerKinematics->Speed() : 0.0f;
    // Checked each frame, so the loop also comes back after a handler has stopped it, as soon as
    // the car moves, is alive and the clock is not paused.
    if (playerSpeed > 0 && !engineSource->IsPlaying() && !dead && !paused) {
        if (SoundsMan* sm = SoundsMan::ExistingInstance())
            sm->PlaySource(engineSource.get());
        else
            engineSource->Play();
    }
    // Death drops the pitch to idle but does not stop a loop that is already playing.
    if (dead)
        engineSource->SetPitch(minEnginePitch);
    else if (engineSource->IsPlaying())
        engineSource->SetPitch(EnginePitch(playerSpeed));
    // A negative timer means idle, and a pause holds the count. It ends on the first frame that
    // takes it below zero, and is then set back to -1.
    if (engineSourceDelayTimer >= 0 && !paused) {
        engineSourceDelayTimer -= dt;
        if (engineSourceDelayTimer < 0) {
            engineSourceDelayTimer = -1;
            engineSource->SetVolume(1.0f);
        }
    }
}

void PlayerSounds::PlayPlayerSound(PlayerSoundsType type) {
    engine::AudioSource* free = nullptr;
    for (auto& s : playerSources)
        if (s && !s->IsPlaying()) {
            free = s.get();
            break;
        }
    // With all the sources busy the new sound is dropped, so no playing sound is cut off.
    if (!free) return;
    SoundsMan* sm = SoundsMan::ExistingInstance();
    if (!sm) return;
    engine::AudioClipPtr clip;
    switch (type) {
        case PlayerSoundsType::Hit:
            // A hit uses the first clip of the list, and an empty list gives silence.
            if (!sm->bangs.empty()) clip = sm->bangs.front();
            break;
        case PlayerSoundsType::Nitro:
            clip = sm->nitroStartClip;
            break;
        case PlayerSoundsType::Horn:
            clip = sm->horn;
            break;
        case PlayerSoundsType::Dipper:
            clip = sm->dipper;
            break;
    }
    // Leaves the source untouched when the manager has no clip for this sound.
    if (!clip) return;
    free->SetClip(clip);
    sm->PlaySource(free);
}

void PlayerSounds::OnNitroActive(bool active) {
    if (active) PlayPlayerSound(PlayerSoundsType::Nitro);
}

void PlayerSounds::OnStartGame() {
    if (!engineSource) return;
    // A loop left from the previous run would keep sounding while the car stands still; stopped
    // here, it waits for Update to see the car move.
    engineSource->Stop();
    engineSource->SetVolume(1.0f);
    engineSource->SetPitch(minEnginePitch);
}

void PlayerSounds::OnChangePlayerCar() {
    if (!engineSource) return;
    engineSource->Stop();
    engineSource->SetPitch(minEnginePitch);
    engineSourceDelayTimer = 1;
    engineSource->SetVolume(1.0f);
}

}  // namespace game

/*
 * Turns messages from the rest of the game into visible changes on the car by switching objects,
 * particle bursts and renderers on and off. Start collects the headlights by tag and puts the
 * effects in their resting state, and Update then keeps the lights in step with `lightsActive` and
 * with the night world. The horn and the dipper each close a gate flag, ask for a sound by message
 * and start a coroutine that flashes the lights and reopens the gate. Both coroutines and the
 * light messages write the same `lightsActive` flag, so the last writer wins until Update corrects
 * it.
 */
#include "game/car/PlayerEffects.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/car/PlayerDynamics.h"
#include "game/car/PlayerSounds.h"
#include "game/core/GameTags.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/track/GameCore.h"

namespace game {

namespace {
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;
// World numbers count from zero, so the fifth world is 4.
constexpr int kFifthWorld = 4;
}  // namespace

LS_DEFINE_MESSAGES(PlayerEffects, engine::Behaviour) {
    t.On(msg::ActivateNitroFx, &PlayerEffects::ActivateNitroFx);
    t.On(msg::ActivateDraftFx, &PlayerEffects::ActivateDraftFx);
    t.On(msg::ActivateShieldFx, &PlayerEffects::ActivateShieldFx);
    t.On(msg::ActivateMagnetFx, &PlayerEffects::ActivateMagnetFx);
    t.On(msg::OnNitroActive, &PlayerEffects::OnNitroActive);
    t.On(msg::OnChangePlayerEffect, &PlayerEffects::OnChangePlayerEffect);
    t.On(msg::OnStartGame, &PlayerEffects::OnStartGame);
    t.On(msg::ActivateBlink, &PlayerEffects::ActivateBlink);
    t.On(msg::ActivateHorn, &PlayerEffects::ActivateHorn);
    t.On(msg::ActivateDipper, &PlayerEffects::ActivateDipper);
    t.On(msg::OnActivateLights, &PlayerEffects::OnActivateLights);
    t.On(msg::PlayerIsDead, &PlayerEffects::PlayerIsDead);
}

// False when no GameCore exists, so a scene without one behaves like a day world.
bool PlayerEffects::LevelFive() {
    GameCore* core = GameCore::ExistingInstance();
    return core && core->CurrentWorld() == kFifthWorld;
}

void PlayerEffects::SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
    for (const auto& go : list)
        if (go) go->SetActive(active);
}

// Records the wish even when `tunnelLights` is still empty; Update reads the flag later to decide
// whether the lamps need switching again.
void PlayerEffects::OnActivateLights(bool active) {
    lightsActive = active;
    SetAllActive(tunnelLights, active);
}

// The two shields are opposites: switching one on hides the other. Start hides both, so neither
// shows until the first shield message arrives.
void PlayerEffects::ActivateShieldFx(bool active) {
    if (shield) shield->SetActive(active);
    if (brokenShield) brokenShield->SetActive(!active);
}

void PlayerEffects::ActivateMagnetFx(bool active) {
    if (MagnetFx) MagnetFx->SetActive(active);
}

// The burst marks the start of a nitro; the message with false changes nothing here. The lasting
// flames are switched separately by ActivateNitroFx.
void PlayerEffects::OnNitroActive(bool active) {
    if (active && nitroExp) nitroExp->Play();
}

void PlayerEffects::OnChangePlayerEffect() {
    if (nitroExp) nitroExp->Play();
}

void PlayerEffects::OnStartGame() {
    if (shadow) shadow->SetActive(true);
}

void PlayerEffects::Start() {
    OnActivateLights(LevelFive());
    if (engine::Transform* car = transform()->Find("PlayerCar")) playerCar = car->gameObject();
    kinematics = GetComponent<PlayerDynamics>();
    if (!hornPos) hornPos = transform()->Find("Smoke_pos");
    ActivateNitroFx(false);
    ActivateDraftFx(false);
    ActivateMagnetFx(false);
    if (shield) shield->SetActive(false);
    if (brokenShield) brokenShield->SetActive(false);
    tunnelLights.clear();
    for (engine::Transform* c : transform()->Children())
        if (c->gameObject()->CompareTag(tags::TunnelLights)) tunnelLights.emplace_back(c->gameObject());
    // Runs after the list is filled, so that the lamps just found are really switched off. In the
    // night world the next Update lights them again.
    OnActivateLights(false);
}

void PlayerEffects::Update() {
    // The first lamp stands for the whole list, since OnActivateLights switches them together. An
    // empty list or a lost first lamp counts as not off.
    const bool firstOff = !tunnelLights.empty() && tunnelLights[0] && !tunnelLights[0]->ActiveInHierarchy();
    // Two cases relight: the flag says on but the lamp is dark, or this is the night world and
    // either the flag or the lamp is off. A call to OnActivateLights(false) in the night world
    // therefore lasts only until the next Update.
    if ((lightsActive && firstOff) || (LevelFive() && (!lightsActive || firstOff))) OnActivateLights(true);
}

void PlayerEffects::SetBlinkVisible(bool visible) {
    for (const auto& part : blinkingParts) {
        if (!part) continue;
        // Disables renderers and leaves the objects active, so the rest of each part keeps running
        // while it is hidden.
        for (engine::MeshRenderer* r : part->GetComponentsInChildren<engine::MeshRenderer>(true))
            r->SetEnabled(visible);
    }
}

// Each call with false flips the parts, so the sender sets the rhythm of the blinking; true ends
// it with the parts shown. The calls false, false, true give hidden, shown, shown.
// `blinkingActive` is true while the parts are hidden.
void PlayerEffects::ActivateBlink(bool forceVisible) {
    if (blinkingActive || forceVisible) {
        blinkingActive = false;
        SetBlinkVisible(true);
    } else {
        blinkingActive = true;
        SetBlinkVisible(false);
    }
}

void PlayerEffects::ActivateHorn() {
    if (!canActiveHorn) return;
    // In the night world every press honks.
    canActiveHorn = LevelFive();
    if (LevelFive()) OnActivateLights(true);
    gameObject()->SendMessage(msg::PlayPlayerSound, static_cast<int>(PlayerSounds::PlayerSoundsType::Horn),
                              kOptional);
    StartCoroutine(HornRoutine());
}

engine::Routine PlayerEffects::HornRoutine() {
    OnActivateLights(true);
    co_await engine::WaitForSeconds(0.2f);
    // The ray leaves from `hornPos`, or from the car itself when there is none. Only the collider
    // the ray reports is tested, so something else in front of a traffic car keeps the message
    // from it.
    if (engine::Transform* from = hornPos ? hornPos.get() : transform()) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(from->Position(), from->Forward(),
                                     static_cast<float>(hornEffectDistance),
                                     engine::Physics::DefaultRaycastLayers, hit) &&
            hit.collider && hit.collider->gameObject()->CompareTag(tags::Traffic))
            hit.collider->gameObject()->SendMessage(msg::OnChangeLaneDipper, {}, kOptional);
    }
    co_await engine::WaitForSeconds(0.5f);
    // The night world keeps its headlights on after the honk.
    if (!LevelFive()) OnActivateLights(false);
    canActiveHorn = true;
}

void PlayerEffects::ActivateDipper() {
    if (!canActiveDipper) return;
    canActiveDipper = false;
    gameObject()->SendMessage(msg::PlayPlayerSound, static_cast<int>(PlayerSounds::PlayerSoundsType::Dipper),
                              kOptional);
    StartCoroutine(DipperRoutine());
}

// Holds the lights on for 1.5 seconds, and further dipper presses are ignored until it ends.
engine::Routine PlayerEffects::DipperRoutine() {
    OnActivateLights(true);
    co_await engine::WaitForSeconds(1.5f);
    OnActivateLights(false);
    canActiveDipper = true;
}

}  // namespace game

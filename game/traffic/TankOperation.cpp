/*
 * Fires the tank's gun, one shot at a time, and times its muzzle flash. The fire message and the
 * fire key both end in FireTank, which plays the immediate effects and starts FireRoutine. The
 * routine settles the hit through the spawner, waits a moment, then shows the blast and plays its
 * sound. The firing flag spans the whole shot, while Update shrinks the flash timer and swells the
 * flash independently of the routine.
 */
#include "game/traffic/TankOperation.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameTags.h"
#include "game/core/KeyActions.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RoadMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/traffic/RoadLinks.h"

namespace game {

using engine::Vec3;

LS_DEFINE_MESSAGES(TankOperation, engine::Behaviour) {
    t.On(msg::FireTank, &TankOperation::FireTank);
    t.On(msg::OnWorldShift, &TankOperation::OnWorldShift);
}

void TankOperation::Start() {
    spawnMan = road::FindSpawnerObject();
    camMan = engine::GameObject::FindWithTag(tags::MainCamera);
    if (tankSnout) {
        snoutScale = 2;
        tankSnout->SetActive(false);
        // Negative means no flash is showing; Update then leaves the snout alone.
        snoutTimer = -1;
        if (tankSnoutParticles) tankSnoutParticles->Stop(true);
    }
}

engine::Transform* TankOperation::Muzzle() const {
    // The ray starts at the muzzle; a tank built without one shoots from its own origin.
    return tankSnout ? tankSnout->transform() : transform();
}

void TankOperation::Update() {
    TimeManager* tm = TimeManager::ExistingInstance();
    const float dt = tm && tm->MasterSource() ? tm->MasterSource()->DeltaTime() : engine::Time::DeltaTime();
    if (snoutTimer >= 0) {
        snoutTimer -= dt;
        if (snoutTimer < 0) {
            ActivateSnoutFx(false);
        } else if (tankSnout) {
            // Over the 0.1 s of a flash the scale grows from 2 to roughly 3.5.
            snoutScale += 15.0f * dt;
            tankSnout->transform()->SetLocalScale(Vec3(snoutScale, snoutScale, snoutScale));
        }
    }
    // Checked after the flash timer, so a flash started by the key begins to run down on the next
    // frame.
    if (keys::Down(KeyAction::Fire)) FireTank();
}

void TankOperation::ActivateSnoutFx(bool on) {
    if (!tankSnout) return;
    // Reset in both directions, so each flash starts at the same size.
    snoutScale = 2;
    tankSnout->SetActive(on);
    snoutTimer = on ? 0.1f : -1.0f;
    if (engine::ParticleSystem* ps = tankSnoutParticles.get()) {
        if (on)
            ps->Play();
        else
            ps->Stop(true);
    }
}

void TankOperation::FireTank() {
    // A request during a shot is dropped, not queued.
    if (firing) return;
    firing = true;
    ++shotsFired;
    if (SoundsMan* s = SoundsMan::ExistingInstance())
        s->PlayGeneralGameSound(SoundsMan::GeneralGameSounds::TankFire);
    // Looked up again if the reference has gone empty since Start.
    if (!camMan) camMan = engine::GameObject::FindWithTag(tags::MainCamera);
    road::ShakeCamera(camMan.get(), 0.3f, 0.4f, 0.0f);
    ActivateSnoutFx(true);
    StartCoroutine(FireRoutine(), "FireRoutine");
}

engine::Routine TankOperation::FireRoutine() {
    // An offset along the world's forward axis, used for a miss; it does not follow the muzzle's
    // direction.
    Vec3 explosionPosition = Vec3::Forward() * FireShotDistance;
    Vec3 exp1 = explosionPosition;
    if (!spawnMan) spawnMan = road::FindSpawnerObject();
    // Where the line meets the first thing on it: the blast of a hit shows there, on the car.
    engine::Transform* muzzle = Muzzle();
    // This ray is cast before the spawner's shot, because the shot tells the car that it is
    // destroyed and the contact point has to be known by then.
    engine::RaycastHit line;
    const bool sawSomething = engine::Physics::Raycast(
        muzzle->Position(), muzzle->Forward(), FireShotDistance, engine::Physics::DefaultRaycastLayers, line);
    const Vec3 hitPoint =
        sawSomething ? line.point : muzzle->Position() + muzzle->Forward() * FireShotDistance;
    // The outcome is fixed before the wait; only the blast and its sound come later.
    const bool someoneHitted =
        road::ShotNearestTrafficVehicle(spawnMan.get(), muzzle, exp1, FireShotDistance);
    co_await engine::WaitForSeconds(0.1f);
    SoundsMan* s = SoundsMan::ExistingInstance();
    // Read after the wait, so a miss is placed from where the tank is now, while a hit keeps the
    // point found earlier.
    const Vec3 at = transform()->Position();
    if (someoneHitted) {
        lastBlast = hitPoint;
        if (s) s->PlayFxSoundInPosition(hitPoint, PoolObjectType::TankCrack);
        road::RequestEffectInPoint(hitPoint, exp1, PoolObjectType::CarExplosion);
    } else {
        lastBlast = at + explosionPosition;
        road::RequestEffect(transform(), explosionPosition, PoolObjectType::CarExplosion, false);
        if (s) s->PlayFxSoundInPosition(at + explosionPosition, PoolObjectType::TankCrack);
        road::RequestEffect(transform(), explosionPosition + Vec3(0, 0.1f, 0), PoolObjectType::TankCrack,
                            false);
    }
    // The one place that clears the flag: the gun can fire again only when the routine gets here.
    firing = false;
}

}  // namespace game

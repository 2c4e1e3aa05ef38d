// The race controller's power-ups (pickups, nitro, magnet, starting boosters) and the car swap.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Prefab.h"
#include "game/audio/SoundsMan.h"
#include "game/car/FollowPlayer.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/FuelMan.h"
#include "game/progression/MissionMan.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/GameCore.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"

namespace game {

// ---- pickups ----------------------------------------------------------------------------------------

void GamePlay::OnBonusCollected(const BonusData& bonData) {
    const PlayerDynamics* car = player.get();
    // A dead car collects nothing, so coins, missions and sounds are all skipped. With no car at
    // all the pickup still counts.
    if (car && car->PlayerIsDead()) return;
    SoundsMan* sounds = SoundsMan::ExistingInstance();
    auto pickupSound = [&] {
        if (sounds) sounds->PlayBonusCollected(bonData.type);
    };
    auto mission = [](MissionType type) {
        if (MissionMan* missions = MissionMan::ExistingInstance()) missions->RegisterMissionEvent(type);
    };
    switch (bonData.type) {
        case PoolObjectType::BonusCoin:
        case PoolObjectType::BonusCoinSpecial:
            // With the DoubleCoins booster a pickup worth 5 adds 2 * 5 = 10 to the run's total.
            SetCoinsCollected(coinsForSession + moneyMultiplier * bonData.coinsToGain);
            mission(bonData.type == PoolObjectType::BonusCoin ? MissionType::CollectCoins
                                                              : MissionType::CollectSpecialCoins);
            pickupSound();
            break;
        case PoolObjectType::BonusMagnet:
            mission(MissionType::CollectMagnet);
            pickupSound();
            StartMagnet(8);
            break;
        case PoolObjectType::BonusShield:
            mission(MissionType::CollectShield);
            pickupSound();
            SendToCar(msg::OnShieldActive, true);
            break;
        case PoolObjectType::BonusNitro:
            mission(MissionType::CollectNitro);
            pickupSound();
            // The nitro is only stored here; it burns when ActivateNitroBooster takes it from the
            // stock.
            SetNitroCounter(std::max(nitroCounter, 0) + 1);
            break;
        case PoolObjectType::BonusGallon:
            pickupSound();
            AddFuel(1);
            break;
        default:
            break;
    }
}

// A second magnet restarts the timer instead of extending it: collected with 3 s left, a magnet of
// 8 s leaves 8 s, not 11.
void GamePlay::StartMagnet(float seconds) {
    isMagnetActive = true;
    magnetBonusTimer = seconds;
    SendToCar(msg::ActivateMagnetFx, true);
}

void GamePlay::AddFuel(int units) {
    // The run's own count goes up even when there is no FuelMan to take the fuel.
    fuelCollected += units;
    if (FuelMan* fuel = FuelMan::Instance()) fuel->AddFuel(units);
}

void GamePlay::RequestEffect(PoolObjectType type, engine::Transform* parent, engine::Vec3 localPosition) {
    // Without a pool the request is dropped and the race goes on without the effect.
    if (ObjectsPool* pool = ObjectsPool::ExistingInstance())
        pool->RequestEffect(parent, localPosition, type, true);
}

// ---- nitro ------------------------------------------------------------------------------------------

void GamePlay::SetNitroCounter(int v) {
    // The stock never goes below zero, and the page's count and the glow are updated along with
    // it. Writing nitroCounter directly would leave those two showing the old value.
    nitroCounter = std::max(v, 0);
    PagesHub::Get().SetNitroCount(nitroCounter);
    if (engine::GameObject* glow = NitroGlow.get()) glow->SetActive(nitroCounter >= 1);
}

void GamePlay::ActivateNitroBooster() {
    // nitroRatio is negative while no nitro burns, so a request made during a burn is ignored and
    // costs nothing from the stock.
    if (nitroRatio >= 0 || nitroCounter <= 0) return;
    SetNitroCounter(nitroCounter - 1);
    // The "Activate Nitro" mission counts the nitros the player fires.
    if (MissionMan* missions = MissionMan::ExistingInstance()) missions->RegisterNitroActivation();
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) sounds->PlaySFX(SoundsMan::SFXType::Nitro);
    ActivateNitro();
}

// Starts a burn without touching the stock, which is why a stored nitro is paid for in
// ActivateNitroBooster. A call during a burn sets the timer back to the full nitroDur.
void GamePlay::ActivateNitro() {
    // Every burn stores the car's position for the spawner and the police, so that the restore at its
    // end always pairs with a fresh value (booster and inherited nitros included).
    SendMessage(msg::SaveDistancesForSpecialCar, CarZ());
    carNitroTimer = nitroDur;
    // If a burn has already set the clock going this way, a second call skips this block.
    // wasgameplaystarted then stays false, so it is still known that the clock stood before the
    // burn.
    if (!gameplaystarted) {
        // The burn keeps the loop going, but the clock cannot end the run from here.
        gameplaystarted = true;
        wasgameplaystarted = false;
    }
    nitroRatio = 1;
    PagesHub::Get().OnNitroActive(true);
    SendToCar(msg::OnNitroActive, true, true);
    if (!cameraManager) cameraManager = engine::GameObject::FindWithTag(tags::MainCamera);
    if (engine::GameObject* cam = cameraManager.get()) {
        const FollowPlayer::ShakeData shake(nitroDur, 0.4f, 0.5f);
        engine::SendMessage(cam, msg::StartShakeCamera, engine::MessageArg::Of(shake));
    }
    if (SpawnManager* s = Spawner()) s->SetNitroTrafficMultiplier(0.002f);
}

// Takes back the running state that ActivateNitro lent to a stopped clock. If a checkpoint was
// crossed in between, OnUpdateGameplayTime has set wasgameplaystarted again and the run simply
// goes on.
void GamePlay::EndExtendGameplay() {
    if (!wasgameplaystarted) gameplaystarted = false;
}

// Nitro and magnet are only noted as flags here, while the two multipliers apply at once.
// OnInitGameplayTime puts both multipliers back to 1, so a doubling equipped before that call is
// lost.
void GamePlay::OnEquipBooster(BoosterType type) {
    switch (type) {
        case BoosterType::Nitro:
            startWithNitro = true;
            break;
        case BoosterType::StartMagnet:
            startWithMagnet = true;
            break;
        case BoosterType::DoubleCoins:
            moneyMultiplier = 2;
            break;
        case BoosterType::DoubleExp:
            expMultiplier = 2;
            break;
        case BoosterType::Shield:  // the car switches its shield on itself
            break;
    }
}

// ---- the car swap -----------------------------------------------------------------------------------

void GamePlay::ChangePlayerCar(engine::GameObject* newCar, engine::Vec3 fakeCarPosition) {
    // Takes over newCar: it becomes the player's car, or is destroyed if it has no PlayerDynamics.
    // On success the old car is destroyed. A zero fakeCarPosition is not a place but means "stand
    // where the old car stood".
    if (!newCar) return;
    PlayerDynamics* newModel = newCar->GetComponent<PlayerDynamics>();
    if (!newModel) {
        engine::Log::Errorf("GamePlay: the car '", newCar->Name(),
                            "' has no PlayerDynamics; it cannot be driven");
        engine::Object::Destroy(newCar);
        return;
    }
    PagesHub& pages = PagesHub::Get();
    const bool inRace = pages.IsInGamePageActive();

    // 1. What the old car hands over.
    engine::GameObject* oldCar = PlayerCarObject();
    PlayerDynamics* old = oldCar ? oldCar->GetComponent<PlayerDynamics>() : nullptr;
    // A shield suspended by a burning nitro counts: the new car takes it over (and suspends it again
    // when it continues the burn).
    const bool oldShield = old && (old->ShieldOn() || (old->NitroActive() && old->backupShieldOn));
    const bool oldDead = old && old->PlayerIsDead();
    const bool oldNitro = old && old->NitroActive();
    const bool oldStopping = old && old->PlayerIsStopping();
    engine::Vec3 oldVelocity;
    if (old)
        if (engine::Rigidbody* body = old->PlayerRigidbody()) oldVelocity = body->Velocity();
    const engine::Vec3 oldPosition = oldCar ? oldCar->transform()->Position() : engine::Vec3::Zero();

    // 2. The new car becomes the player's.
    if (oldCar) {
        // The old car gives up the tag before the new one receives it, so a search for the
        // player's tag does not find the car that is about to go.
        oldCar->SetActive(false);
        oldCar->SetTag(tags::Untagged);
    }
    newCar->SetTag(tags::Player);
    newCar->SetName(std::string(tags::Player));
    newCar->SetActive(true);
    // Both references change together, since one holds the driving model and the other the object
    // it sits on.
    player = newModel;
    playerCarGo = newCar;

    // 3. Where it stands and how fast it goes.
    engine::Vec3 velocity;
    const bool fakeIsZero = fakeCarPosition == engine::Vec3::Zero();
    if (fakeIsZero) {
        // A car that replaces another on the spot sets off at 60 along z, but only in the race
        // page and only if the old car was neither dead nor stopping. A car given its own position
        // takes the old car's velocity instead.
        if (!oldDead && !oldStopping && inRace) velocity = {0, 0, 60};
        newCar->transform()->SetPosition(oldPosition);
    } else {
        newCar->transform()->SetPosition(fakeCarPosition);
        velocity = oldVelocity;
    }
    // The physics body is moved as well, so that it and the transform agree on where the car
    // stands.
    if (engine::Rigidbody* body = newModel->PlayerRigidbody())
        body->SetPosition(newCar->transform()->Position());

    // 4. The old car's run goes on in the new one.
    if (old)
        newModel->Reset(old->CurrentSpeed(), velocity, old->StartDistance(), old->CurrentLane());
    else
        newModel->Reset(newModel->CurrentSpeed(), velocity, newModel->StartDistance(),
                        newModel->CurrentLane());

    // 5. Pooled effects riding on the old car (a pickup's flash, smoke) go back to their pools first:
    // destroyed with the car, the pools would have to make them again.
    if (oldCar) {
        if (ObjectsPool* pool = ObjectsPool::ExistingInstance()) pool->ReleaseAttachedTo(oldCar);
        engine::Object::Destroy(oldCar);
    }

    // 6. The world's generator follows the new car.
    if (GameCore* core = GameCore::ExistingInstance())
        if (engine::GameObject* world = engine::GameObject::Find(core->TrackObjectName()))
            if (EndlessTrack* track = world->GetComponent<EndlessTrack>()) {
                EndlessPlayer* follower = newCar->GetComponent<EndlessPlayer>();
                // Outside the race page the track is only pointed at the new car; the follower
                // starts running along the first branch only during a race.
                track->controller = follower;
                if (inRace && follower) follower->StartRunning(track->FirstBranch());
            }

    // 7.
    if (LevelRoot* root = LevelRoot::ExistingInstance())
        engine::BroadcastMessage(root->gameObject(), msg::OnChangePlayerCar, {},
                                 engine::SendMessageOptions::DontRequireReceiver);
    // The pages hear of the swap last, when the references, the track and the level root's objects
    // already deal with the new car.
    pages.OnChangePlayerCar();

    // A nitro fired on a stopped clock sets gameplaystarted, so a swap during such a burn takes
    // the second branch and keeps the power-ups.
    if (!gameplaystarted) {
        // 8. A car made while the clock stands inherits the end of the run.
        if (oldDead) newModel->OnDead();
        if (oldStopping) {
            newModel->SetPlayerIsStopping(true);
            // The forward speed comes from the velocity saved in step 1, because a stopping car
            // was not given the starting 60 in step 3.
            newModel->SetPlayerOldSpeed(oldVelocity.z);
        }
        // With the time used up, a car put in the old one's place has to stop too, even if the old
        // car had not begun to.
        if (gameplayTime <= 0 && fakeIsZero && inRace) newModel->SetPlayerIsStopping(true);
    } else {
        // 9. ... and one made while it runs keeps the power-ups.
        SendToCar(msg::OnChangePlayerEffect);
        // Sent with false as well, so the new car is told its shield state either way.
        SendToCar(msg::OnShieldActive, oldShield);
        if (isMagnetActive) SendToCar(msg::ActivateMagnetFx, true);
        // Comes after the shield message, because a burn suspends a shield that is on: the shield
        // has to be there first.
        if (oldNitro) newModel->SetStateInNitro(true);
    }
}

void GamePlay::CreatePlayerCar() {
    if (!car1) {
        engine::Log::Error("GamePlay: no first car (car1) is set; the race has no car");
        return;
    }
    LevelRoot* root = LevelRoot::ExistingInstance();
    engine::GameObject* car = engine::Instantiate(*car1, root ? root->transform() : nullptr);
    if (!car) return;
    // PlayerCarObject falls back to a search by the player's tag. If the fresh car already carried
    // it, ChangePlayerCar could take it for the old car and destroy it.
    car->SetTag(tags::Untagged);
    ChangePlayerCar(car, engine::Vec3::Zero());
}

void GamePlay::CreatePlayerCarByRef(engine::PrefabPtr carTemplate) {
    // The choice is stored even when it is empty. The current car then stays, and a later
    // OnChangeCarEvent falls back to car1.
    carSelectedRef = std::move(carTemplate);
    if (!carSelectedRef) {
        engine::Log::Error("GamePlay: no car template was chosen; the race keeps its car");
        return;
    }
    LevelRoot* root = LevelRoot::ExistingInstance();
    engine::GameObject* car = engine::Instantiate(*carSelectedRef, root ? root->transform() : nullptr);
    if (!car) return;
    car->SetTag(tags::Untagged);
    ChangePlayerCar(car, engine::Vec3::Zero());
}

void GamePlay::OnChangeCarEvent(engine::Vec3 fakeCarPosition) {
    // Cleared before the swap, so ChangePlayerCar does not pass the magnet effect on to the new
    // car. The other two ways of making a car leave the magnet as it is.
    isMagnetActive = false;
    const engine::PrefabPtr& carTemplate = carSelectedRef ? carSelectedRef : car1;
    if (!carTemplate) return;
    LevelRoot* root = LevelRoot::ExistingInstance();
    engine::GameObject* car = engine::Instantiate(*carTemplate, root ? root->transform() : nullptr);
    if (!car) return;
    car->SetTag(tags::Untagged);
    ChangePlayerCar(car, fakeCarPosition);
}

// Replaces the current car on the spot with the one chosen for the race, or with car1 if none was
// chosen.
void GamePlay::BackToDefaultCar() {
    StopWarningSource();
    if (SoundsMan* sounds = SoundsMan::ExistingInstance())
        sounds->PlayGeneralGameSound(SoundsMan::GeneralGameSounds::BackFromBoost);
    OnChangeCarEvent(engine::Vec3::Zero());
    // Looked up again after the swap, since the earlier object may have been destroyed. If no new
    // car could be made, this is still the old one.
    engine::GameObject* car = PlayerCarObject();
    if (!car) return;
    // With no time left the car is set down at height 0, keeping its x and z. With time left it
    // drives on and gets collision protection instead.
    if (gameplayTime <= 0) {
        engine::Vec3 p = car->transform()->Position();
        p.y = 0;
        car->transform()->SetPosition(p);
    } else {
        SendToCar(msg::OnCollisionProtectionActivation, true);
    }
}

}  // namespace game

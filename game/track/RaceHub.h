#pragma once
// What the lower subsystems (the car, the road, the track) may ask of the race controller and the
// race's pages, which sit above them. The race controller and the page manager register themselves
// here when they are created; with no race in the scene (the attract drive, a unit test) the answers
// are those of a race that is not running.
//
// The subsystems are layered core < track < audio < services < progression < car < traffic < race <
// screens < startup: a file includes only headers of its own or a lower folder (checked when CMake
// configures). A call that goes up
// (the car asking the race whether the clock runs, a milestone telling the page manager that a
// checkpoint was crossed) goes through one of the interfaces below or through a message of
// game/core/messages/. Add a method where a Part makes such a call, in the section of the asking
// subsystem, with a default that fits "no race".
#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Collider;
class Transform;
}  // namespace engine

namespace game {

enum class PoolObjectType;  // game/core/PoolTypes.h

// Race states (nested in the race controller as GamePlay::GameplayStates).
enum class GameplayStates { Start = 0, Paused = 1, Racing = 2, GameOver = 3, ReadyToRace = 4, Offgame = 5 };
// Per-run counters (GamePlay::RunParameters).
enum class RunParameters { Backwash = 0, MaxCombo = 1, HitsCount = 2, Booster = 3 };
// Player car ids, the key of the per-car profile records.
enum class CarId { None = 0, Car_1, Car_2, Car_3, Car_4, Car_5, Car_6, Car_7, Car_8, Car_9 };
// Starting boosters (BoosterManager's BoosterType).
enum class BoosterType { Nitro = 0, Shield = 1, StartMagnet = 2, DoubleCoins = 3, DoubleExp = 4 };

// The race controller (GamePlay) and the shared run values it owns (DataForUI).
class RaceHub {
public:
    virtual ~RaceHub() = default;

    // The registered race controller, or the "no race" answers.
    static RaceHub& Get();
    static void Register(RaceHub* hub);    // the race controller at creation
    static void Unregister(RaceHub* hub);  // ... and at destruction (only if it is the registered one)

    // Asked by the car, the road and the track.
    virtual GameplayStates GameState() const { return GameplayStates::Offgame; }
    virtual bool Gameplaystarted() const { return false; }
    virtual bool IsNitroActive() const { return false; }
    virtual bool MagnetActive() const { return false; }
    virtual float CollisionProtectionTime() const { return 1.0f; }
    virtual int CurrentRunScore() const { return 0; }
    virtual void SetCurrentRunScore(int /*score*/) {}  // the car, when the run ends for real
    virtual int MoneyMultiplier() const { return 1; }
    virtual bool IsInWrongDirection(int currentLane) const;  // the world's traffic direction (GameCore)
    virtual void UpdateRunParameter(RunParameters /*parameter*/, int /*value*/) {}
    virtual void AddCoins(int /*coins*/) {}
    // The race controller's object (target of "ActivateNitro", "EndExtendGameplay", "BackToDefaultCar"
    // and of the spawner's own messages), or none.
    virtual engine::GameObject* ControllerObject() const { return nullptr; }

    // Asked by the track: the world core preloads the first world and car when the race scene starts.
    virtual void LoadNewLevel(bool /*preload*/) {}

    // Asked by the car.
    // Whether `car` carries the tank gun.
    virtual bool IsTank(const engine::GameObject* /*car*/) const { return false; }
    // A pooled effect of `type` attached to `parent` at `localPosition` (the front-hit sparks).
    virtual void RequestEffect(PoolObjectType /*type*/, engine::Transform* /*parent*/,
                               engine::Vec3 /*localPosition*/) {}

    // The shared run values (DataForUI): combo multiplier and wrong-direction factor.
    virtual void IncreaseScoreMultiplier() {}
    virtual void ResetScoreMultiplier() {}
    virtual void IncreaseWrongDirectionMultiplier() {}
    virtual void ResetWrongDirectionMultiplier() {}
    virtual int ScoreMultiplier() const { return 0; }
    // The highest combo multiplier (maxBackwashMultiplier); the rear backwash effects stop growing there.
    virtual int MaxComboIndex() const { return 10; }
};

// The page manager (UIManager) and the in-race page (InGameUIPage).
class PagesHub {
public:
    virtual ~PagesHub() = default;

    static PagesHub& Get();
    static void Register(PagesHub* hub);
    static void Unregister(PagesHub* hub);

    // Asked by the milestones: the player's car crossed a checkpoint.
    virtual void OnCheckpointEnter() {}
    // Asked by traffic and police: coins for a wreck, shown floating at a world position.
    virtual void OnCoinsForCollision(engine::Vec3 /*position*/, int /*coins*/, bool /*special*/) {}
    // The page manager's object (target of "OnTimeEnded" after the level), or none.
    virtual engine::GameObject* PageManagerObject() const { return nullptr; }
    // Asked by the race camera when the car is swapped: the in-race page shows the tank's fire button
    // only for the tank.
    virtual void EnableDisableUIButtons(bool /*isTank*/) {}

    // Asked by the race controller.
    // Whether the in-race page is shown.
    virtual bool IsInGamePageActive() const { return false; }
    // The run's coins changed: the coins label.
    virtual void UpdateIngameCoinsText(int /*coins*/) {}
    // The nitro bar: shown or hidden, and its fill while a nitro burns.
    virtual void OnNitroActive(bool /*active*/) {}
    virtual void OnNitroBarUpdate(float /*ratio*/) {}
    // The stored nitro count: its label and the nitro button's "HasNitro".
    virtual void SetNitroCount(int /*count*/) {}
    // The pause button is clickable only once the clock runs.
    virtual void SetPauseButtonClickable(bool /*clickable*/) {}
    // The ready-go countdown started: the checkpoint progress bar appears.
    virtual void ShowProgressBar() {}
    // The page manager's ready-go countdown: "Go" after 3 s, and 0.5 s later the in-game music and
    // "RaceStarted" to the car and the race controller. With no pages there is no countdown and the
    // clock never starts.
    virtual void OnReadyEnded() {}
    // The race was left: a countdown still running is stopped and starts nothing.
    virtual void StopReadyGo() {}
    // The world of the race is ready (the pre-race page's LevelLoaded): the race is put on the road.
    virtual void LevelLoaded() {}
    // The pre-race page broadcasts "OnEquipBooster" for each booster bought for this race.
    virtual void ActivateEquippedBoosters() {}
    // The player's car was swapped.
    virtual void OnChangePlayerCar() {}

    // Asked by the road: whether the fifth world's flag of the map is set (traffic shows its tunnel
    // lights), and the police car the player wrecked (the page pays for it).
    virtual bool LevelFive() const { return false; }
    virtual void OnPoliceDestroyed() {}
};

}  // namespace game

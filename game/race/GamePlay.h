#pragma once
// The race controller. Owns the state of one race, the player's car, the checkpoint clock, the power-up
// timers and the run's counters, and is the hub through which the rest of the race hears what happens:
// it broadcasts the race messages ("OnGameover", "OnStartGame", "OnTimeEnded", ...) to the level root
// and then to the world object, and handles what the pages, the car and the pickups send it.
//
// It sits on the race controller's object under the level root, beside the spawner and the police
// manager, and registers itself as the RaceHub so that the car and the road can ask it things.
//
// The race of one run: LoadNewLevel(false) (the world is rebuilt only when it changed), then the
// pre-race page's LevelLoaded: the in-race page opens ("OnInitGameplayTime"), Racing, Start, the chosen
// car is made, ReadyToRace, Racing, StartReadyGoSequence() (the page manager counts down); 3.5 s later
// "RaceStarted" starts the clock.
// When the clock runs out with no nitro burning, "OnTimeEnded" stops the car and opens the revive offer;
// OnSaveMeHelpingHandPressed() continues the run, leaving the race returns to Offgame.
#include <array>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Routine.h"
#include "game/core/PoolTypes.h"
#include "game/core/Singleton.h"
#include "game/track/RaceHub.h"

namespace engine {
class AudioSource;
class Camera;
}  // namespace engine

namespace game {

class DataForUI;
class PlayerDynamics;
class SpawnManager;

class GamePlay : public Singleton<GamePlay>, public RaceHub {
    LS_DECLARE_MESSAGES(GamePlay)
public:
    using GameplayStates = game::GameplayStates;
    using RunParameters = game::RunParameters;
    using CarId = game::CarId;
    using BoosterType = game::BoosterType;

    // Car ids including None; the profile walks ids 1 .. availableCarsNumber - 1.
    static constexpr int availableCarsNumber = 10;

    // --- Authored ----------------------------------------------------------------------------------
    engine::PrefabPtr car1;                     // the first, preloaded car
    engine::Ref<engine::GameObject> NitroGlow;  // shown while a nitro is stored
    PoolData roadBarrier;                       // pool entry registered in worlds with road works
    PoolData defaultTrafficSet{true};           // traffic of worlds that bring none of their own

    // Checkpoint clock.
    std::vector<float> checkpointTimeList = {25, 20, 17, 15, 14, 13, 13};
    float checkpointInitTime = 12;
    float checkpointDecreaseTime = 0;
    float checkpointMinTime = 12;
    // Coins of a combo step: (coinsBase + coinsStep * (multiplier - 1)) ^ coinsExponent.
    int coinsBase = 1;
    int coinsStep = 1;
    float coinsExponent = 1.6f;
    // Power-ups.
    float nitroDur = 7;
    float collisionProtectionTime = 1;

    // --- References --------------------------------------------------------------------------------
    engine::Ref<PlayerDynamics> player;  // driving model of the current player car
    engine::Ref<DataForUI> uiSharedData;
    engine::Ref<SpawnManager> spawnManager;
    engine::Ref<engine::GameObject> cameraManager;                  // the object tagged "MainCamera"
    engine::Ref<engine::GameObject> EnvironmentSceneGo;             // the live world object
    engine::PrefabPtr carSelectedRef;                               // template of the car chosen for the race
    engine::Ref<engine::AudioSource> blinkCarserializedObjecturce;  // end-of-nitro warning

    // --- States ------------------------------------------------------------------------------------
    // The only way to change the state; switching to the current state does nothing.
    void ChangeState(GameplayStates newState);
    GameplayStates GameState() const override { return gameState; }
    bool Gameplaystarted() const override { return gameplaystarted; }

    // --- World loading -----------------------------------------------------------------------------
    // Loads the current world unless it is the one already loaded (a preload always builds), then
    // either prepares the first car (preload) or hands over to the pre-race page's LevelLoaded.
    void LoadNewLevel(bool preload) override;
    int EnvLoadedId() const { return envLoadedId; }
    // Makes the first car from car1; the race is then Offgame.
    void InitializeGameplay();

    // --- Race start, end, revive -------------------------------------------------------------------
    void StartReadyGoSequence();
    void RaceStarted();
    void ResetEnvironment();
    void ReactivatePlayer();
    void ResetRunParameter();
    void UpdateRunParameter(RunParameters parameter, int value) override;
    // Continues a run whose clock ran out: extraTime + 1 seconds, no freeze.
    void OnSaveMeHelpingHandPressed(float extraTime);
    void OnGameover();
    // The race side of a checkpoint crossing: next checkpoint distance, spawn data, added time, the car,
    // missions and sounds, in that order.
    void OnCheckpointCrossed();

    // --- Checkpoint clock and coins ----------------------------------------------------------------
    void OnInitGameplayTime();
    void OnResetGameplayTime();
    void OnUpdateGameplayTime(bool justStarted);
    float GameplayTime() const { return gameplayTime; }
    void SetGameplayTime(float t) { gameplayTime = t; }
    float InitGameplayTime() const { return initGameplayTime; }
    float FreezeGameplayTimeTimer() const { return freezeGameplayTimeTimer; }
    int CheckpointCounter() const { return checkpointCounter; }
    int SaveMeCounter() const { return saveMeCounter; }
    void SetSaveMeCounter(int v) { saveMeCounter = v; }
    int CoinsCollected() const { return coinsForSession; }
    void SetCoinsCollected(int coins);
    void AddCoins(int coins) override { SetCoinsCollected(coinsForSession + coins); }
    int CurrentRunScore() const override { return scoreForSession; }
    void SetCurrentRunScore(int score) override { scoreForSession = score; }
    int MoneyMultiplier() const override { return moneyMultiplier; }
    int ExperienceMultiplier() const { return expMultiplier; }
    // Coins of one combo step at the given multiplier (rounded half to even).
    int ComboCoins(int multiplier) const;

    // --- Power-ups ---------------------------------------------------------------------------------
    void OnBonusCollected(const BonusData& bonData);
    void ActivateNitroBooster();
    void ActivateNitro();
    void OnNitroEnd() { nitroRatio = -1; }
    void EndExtendGameplay();
    void OnEquipBooster(BoosterType type);
    int NitroCounter() const { return nitroCounter; }
    void SetNitroCounter(int v);
    bool IsNitroActive() const override { return nitroRatio >= 0; }
    float NitroRatio() const { return nitroRatio; }
    bool MagnetActive() const override { return isMagnetActive; }
    float MagnetBonusTimer() const { return magnetBonusTimer; }
    float CollisionProtectionTime() const override { return collisionProtectionTime; }
    // Fuel cans picked up in this run (each one unit in the tank).
    int FuelCollected() const { return fuelCollected; }

    // --- Car swap ----------------------------------------------------------------------------------
    void CreatePlayerCar();
    void CreatePlayerCarByRef(engine::PrefabPtr carTemplate);
    void ChangePlayerCar(engine::GameObject* newCar, engine::Vec3 fakeCarPosition);
    void OnChangeCarEvent(engine::Vec3 fakeCarPosition);
    void BackToDefaultCar();
    // The player's car object (kept while it is parked inactive), else the object tagged "Player".
    engine::GameObject* PlayerCarObject();

    // --- Run counters ------------------------------------------------------------------------------
    int backwashRunCount() const { return backwashCounter; }
    int MaxRunCombo() const { return maxCombo; }
    int HitsRunCount() const { return hitsCounter; }
    const std::array<bool, 5>& InitBoosters() const { return initboosters; }

    // --- Shared run values (forwarded to DataForUI) ------------------------------------------------
    void IncreaseScoreMultiplier() override;
    void ResetScoreMultiplier() override;
    void IncreaseWrongDirectionMultiplier() override;
    void ResetWrongDirectionMultiplier() override;
    int ScoreMultiplier() const override;
    int MaxComboIndex() const override;
    // Whether `car` carries the tank gun.
    bool IsTank(const engine::GameObject* car) const override;
    engine::GameObject* ControllerObject() const override { return gameObject(); }
    // A pooled effect placed on a transform (the car's front-hit sparks).
    void RequestEffect(PoolObjectType type, engine::Transform* parent, engine::Vec3 localPosition) override;

    // The main camera (found again by tag when the reference is missing).
    engine::Camera* MainCamera();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BroadcastToRace(engine::MessageId name);  // level, then environment
    void SendToCar(engine::MessageId name, const engine::MessageArg& arg = {}, bool optional = false);
    void ResumeGameplay();
    void StopWarningSource();
    void StartMagnet(float seconds);
    void AddFuel(int units);
    float CarZ() const;
    DataForUI* SharedData();
    SpawnManager* Spawner();
    engine::Routine LoadEnvironment(bool preload);

    GameplayStates gameState = GameplayStates::Offgame;
    bool gameplaystarted = false;
    bool wasgameplaystarted = true;
    int envLoadedId = -1;
    int saveMeCounter = 0;

    float gameplayTime = 0;
    float initGameplayTime = 0;
    float freezeGameplayTimeTimer = -1;
    int checkpointCounter = 0;
    int boosterMoreCheckpointTimeSeconds = 1;
    bool endingTimePlayed = false;

    int coinsForSession = 0;
    int scoreForSession = 0;
    int moneyMultiplier = 1;
    int expMultiplier = 1;

    float nitroRatio = -1;
    int nitroCounter = 0;
    float carNitroTimer = -1;
    bool isMagnetActive = false;
    float magnetBonusTimer = -1;
    bool startWithNitro = false;
    bool startWithMagnet = false;

    int backwashCounter = 0;
    int maxCombo = 0;
    int hitsCounter = 0;
    std::array<bool, 5> initboosters{};

    int fuelCollected = 0;
    engine::Ref<engine::GameObject> playerCarGo;
};

}  // namespace game

/*
 * Runs a race: the checkpoint clock, the nitro and magnet timers, the game states and the counters
 * of a run. Update counts the timers down on the master time source, and a negative timer or ratio
 * means that effect is idle. ChangeState moves between menu, countdown, racing, pause and game
 * over, mostly by broadcasting to the level and the world scene, while RaceStarted sets the clock
 * going once the countdown ends. Score and combo values live in DataForUI, and the calls for them
 * here are passed on to it.
 */
#include "game/race/GamePlay.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundsMan.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/progression/MissionMan.h"
#include "game/race/DataForUI.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/TankOperation.h"

namespace game {

LS_DEFINE_MESSAGES(GamePlay, engine::Behaviour) {
    t.On(msg::OnGameover, &GamePlay::OnGameover);
    t.On(msg::RaceStarted, &GamePlay::RaceStarted);
    t.On(msg::OnInitGameplayTime, &GamePlay::OnInitGameplayTime);
    t.On(msg::OnUpdateGameplayTime, &GamePlay::OnUpdateGameplayTime);
    t.On(msg::OnBonusCollected, &GamePlay::OnBonusCollected);
    t.On(msg::OnNitroEnd, &GamePlay::OnNitroEnd);
    t.On(msg::EndExtendGameplay, &GamePlay::EndExtendGameplay);
    t.On(msg::OnEquipBooster, &GamePlay::OnEquipBooster);
    t.On(msg::BackToDefaultCar, &GamePlay::BackToDefaultCar);
    t.On(msg::ReactivatePlayer, &GamePlay::ReactivatePlayer);
    t.On(msg::ActivateNitro, &GamePlay::ActivateNitro);
}

namespace {
// Null without a time manager; Update then takes a step of 0, so its timers stand still.
Korvex::TimeSource* Master() {
    TimeManager* tm = TimeManager::Instance();
    return tm ? tm->MasterSource().get() : nullptr;
}
engine::GameObject* LevelGo() {
    LevelRoot* root = LevelRoot::ExistingInstance();
    return root ? root->gameObject() : nullptr;
}
}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------------

void GamePlay::Awake() {
    RaceHub::Register(this);
    // The tag search sees only active objects, so player stays unset here if the car is parked at
    // this moment.
    if (engine::GameObject* car = engine::GameObject::FindWithTag(tags::Player))
        player = car->GetComponent<PlayerDynamics>();
    initboosters.fill(false);
}

void GamePlay::Start() {
    // The fifth world's cars blink from the start.
    if (PagesHub::Get().LevelFive()) SendToCar(msg::ActivateBlink, true);
    uiSharedData = SharedData();
    // The level root survives scene loads.
    if (engine::GameObject* level = LevelGo())
        if (!level->transform()->Parent()) engine::DontDestroyOnLoad(level);
    // The end-of-nitro warning.
    auto* warning = gameObject()->AddComponent<engine::AudioSource>();
    warning->SetVolume(1);
    warning->SetPlayOnAwake(false);
    // Looping, because Update starts the sound once near the end of the nitro timer and stops it
    // when the timer runs out.
    warning->SetLoop(true);
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) warning->SetClip(sounds->falshCar);
    blinkCarserializedObjecturce = warning;
}

void GamePlay::OnDestroy() {
    RaceHub::Unregister(this);
    Singleton<GamePlay>::OnDestroy();
}

// Looks on the page manager's object first, then through the whole scene, and keeps what it finds.
// The const getters at the end read only the kept reference, so they return their fallbacks until
// this has found something.
DataForUI* GamePlay::SharedData() {
    if (uiSharedData) return uiSharedData.get();
    if (engine::GameObject* pages = PagesHub::Get().PageManagerObject())
        uiSharedData = pages->GetComponent<DataForUI>();
    if (!uiSharedData) uiSharedData = engine::FindObjectOfType<DataForUI>();
    return uiSharedData.get();
}

SpawnManager* GamePlay::Spawner() {
    if (!spawnManager) spawnManager = GetComponent<SpawnManager>();
    return spawnManager.get();
}

// Tries the driving model, then the last object found if it still carries the player tag, then a
// fresh search. Offgame and ResetEnvironment switch the car off, and the first two steps are what
// let Start and ReactivatePlayer find it again to switch it on.
engine::GameObject* GamePlay::PlayerCarObject() {
    // Tags are found only on active objects; a parked (inactive) car is still the player's.
    if (PlayerDynamics* p = player.get()) return p->gameObject();
    if (engine::GameObject* car = playerCarGo.get())
        if (car->CompareTag(tags::Player)) return car;
    playerCarGo = engine::GameObject::FindWithTag(tags::Player);
    return playerCarGo.get();
}

engine::Camera* GamePlay::MainCamera() {
    if (!cameraManager) cameraManager = engine::GameObject::FindWithTag(tags::MainCamera);
    return cameraManager ? cameraManager->GetComponent<engine::Camera>() : nullptr;
}

float GamePlay::CarZ() const {
    const PlayerDynamics* p = player.get();
    return p ? p->transform()->Position().z : 0.0f;
}

// The world scene may have nothing listening for a given message, so a receiver is not required
// there.
void GamePlay::BroadcastToRace(engine::MessageId name) {
    if (engine::GameObject* level = LevelGo()) engine::BroadcastMessage(level, name);
    if (engine::GameObject* world = EnvironmentSceneGo.get())
        engine::BroadcastMessage(world, name, {}, engine::SendMessageOptions::DontRequireReceiver);
}

// Does nothing without a car. Pass optional as true for messages that a car may have no handler
// for.
void GamePlay::SendToCar(engine::MessageId name, const engine::MessageArg& arg, bool optional) {
    engine::GameObject* car = PlayerCarObject();
    if (!car) return;
    engine::SendMessage(car, name, arg,
                        optional ? engine::SendMessageOptions::DontRequireReceiver
                                 : engine::SendMessageOptions::RequireReceiver);
}

void GamePlay::StopWarningSource() {
    engine::AudioSource* warning = blinkCarserializedObjecturce.get();
    if (!warning) return;
    if (SoundsMan* sounds = SoundsMan::ExistingInstance())
        sounds->StopSource(warning);
    else
        warning->Stop();
}

// ---- the frame loop ---------------------------------------------------------------------------------

void GamePlay::Update() {
    Korvex::TimeSource* master = Master();
    const float dt = master ? master->DeltaTime() : 0.0f;
    PlayerDynamics* car = player.get();
    const bool carDead = car && car->PlayerIsDead();

    // 1. The checkpoint clock.
    if (gameplaystarted && !carDead) {
        // The freeze is tested before it is counted down below, so the frame on which it runs out
        // still costs the clock nothing; time starts to fall on the next one.
        if (freezeGameplayTimeTimer < 0) gameplayTime -= dt;
        gameplayTime = std::max(0.0f, gameplayTime);
        // The flag lets the ending sound start once; OnSaveMeHelpingHandPressed clears it so that
        // it can play again after a revive.
        if (gameplayTime < 5 && !endingTimePlayed) {
            endingTimePlayed = true;
            if (SoundsMan* sounds = SoundsMan::ExistingInstance()) sounds->PlayEndingTimeSound();
        }
        // Without a driving model (a bare test car) the race's own burn stands for the car's.
        const bool carNitro = car ? car->NitroActive() : IsNitroActive();
        // A burning nitro holds off the end of the race: the clock rests at 0 and this is tested
        // again each frame until the burn is over. Clearing gameplaystarted first keeps
        // OnTimeEnded from being sent again on the next frame.
        if (gameplayTime <= 0 && wasgameplaystarted && !carNitro) {
            gameplaystarted = false;
            if (engine::GameObject* level = LevelGo()) engine::BroadcastMessage(level, msg::OnTimeEnded);
            if (engine::GameObject* pages = PagesHub::Get().PageManagerObject())
                engine::BroadcastMessage(pages, msg::OnTimeEnded);
        }
        if (freezeGameplayTimeTimer >= 0) freezeGameplayTimeTimer -= dt;
    }

    // 2. The end-of-nitro warning.
    if (carNitroTimer >= 0) {
        carNitroTimer -= dt;
        engine::AudioSource* warning = blinkCarserializedObjecturce.get();
        // Starts in the last two seconds. The IsPlaying test keeps the sound from being restarted
        // on each frame.
        if (carNitroTimer < 2 && warning && !warning->IsPlaying()) {
            warning->SetVolume(1);
            if (SoundsMan* sounds = SoundsMan::ExistingInstance()) sounds->PlaySource(warning);
        }
        if (carNitroTimer < 0) {
            carNitroTimer = -1;
            if (warning) warning->Stop();
        }
    }

    // 3. The nitro burn.
    if (nitroRatio >= 0) {
        PagesHub::Get().OnNitroBarUpdate(nitroRatio);
        // The ratio loses the share of the burn this frame took: with nitroDur at 4 and a step of
        // 0.02 it drops by 0.005. The page was given the value before the step, the car gets the
        // one after it.
        nitroRatio -= dt / nitroDur;
        SendToCar(msg::OnNitroUpdate, nitroRatio, true);
        // Traffic goes back to its normal multiplier halfway through the burn, not at its end.
        if (nitroRatio < 0.5f)
            if (SpawnManager* s = Spawner()) s->SetNitroTrafficMultiplier(1);
        if (nitroRatio <= 0) {
            // Set to -1 because a ratio of exactly 0 would pass the test above and end the burn a
            // second time.
            nitroRatio = -1;
            SendMessage(msg::RestoreDistancesForSpecialCar, CarZ());
            SendToCar(msg::OnNitroActive, false, true);
            PagesHub::Get().OnNitroActive(false);
            SendToCar(msg::ActivateBlink, true);
        }
    }

    // 4. The magnet.
    if (magnetBonusTimer >= 0) {
        // isMagnetActive is cleared here together with the timer, on the frame the timer drops
        // below zero.
        magnetBonusTimer -= dt;
        if (magnetBonusTimer < 0) {
            SendToCar(msg::ActivateMagnetFx, false, true);
            magnetBonusTimer = -1;
            isMagnetActive = false;
        }
    }
}

// ---- states -----------------------------------------------------------------------------------------

void GamePlay::ResumeGameplay() {
    // Undoes a pause: the warning sound, muted on entering Paused, gets its volume back before
    // time moves again. Nothing happens if the time source is not paused.
    Korvex::TimeSource* master = Master();
    if (master && master->IsPaused()) {
        if (engine::AudioSource* warning = blinkCarserializedObjecturce.get()) warning->SetVolume(1);
        master->Resume();
    }
}

// Asking for the current state does nothing. Leaving Paused resumes time before the new state is
// entered, whichever state that is.
void GamePlay::ChangeState(GameplayStates newState) {
    if (newState == gameState) return;
    if (gameState == GameplayStates::Paused) ResumeGameplay();

    engine::GameObject* level = LevelGo();
    switch (newState) {
        case GameplayStates::Start:
            // The last run is ended before the new one begins. The car is switched on between the
            // two broadcasts, so it is already active when OnStartGame and the level's two start
            // messages go out.
            BroadcastToRace(msg::OnGameover);
            if (engine::GameObject* car = PlayerCarObject()) car->SetActive(true);
            BroadcastToRace(msg::OnStartGame);
            if (level) engine::BroadcastMessage(level, msg::ShiftPlayerForward);
            if (level) engine::BroadcastMessage(level, msg::OnStartPlayerRun);
            gameState = GameplayStates::Start;
            break;
        case GameplayStates::Paused:
            // Only mutes the warning; the time source is not paused here.
            if (engine::AudioSource* warning = blinkCarserializedObjecturce.get()) warning->SetVolume(0);
            gameState = GameplayStates::Paused;
            break;
        case GameplayStates::Racing:
            // Traffic is restarted only when coming from the countdown, so a return from Paused
            // keeps the cars on the road. The combo and traffic multipliers are reset in both
            // cases.
            if (gameState == GameplayStates::ReadyToRace && level)
                engine::BroadcastMessage(level, msg::RestartEnemiesManager, true);
            if (DataForUI* ui = SharedData()) ui->ResetScoreMultiplier();
            if (SpawnManager* s = Spawner()) s->SetNitroTrafficMultiplier(1);
            gameState = GameplayStates::Racing;
            break;
        case GameplayStates::GameOver:
            // A race can only be lost while racing; from another state the request leaves
            // gameState as it is.
            if (gameState == GameplayStates::Racing) {
                BroadcastToRace(msg::OnGameover);
                gameState = GameplayStates::GameOver;
                engine::RenderSettings::SetFog(false);
            }
            break;
        case GameplayStates::ReadyToRace:
            gameState = GameplayStates::ReadyToRace;
            break;
        case GameplayStates::Offgame: {
            // A countdown still running would start the clock and the music after the race was left.
            PagesHub::Get().StopReadyGo();
            // Without this Update would go on counting and could start the warning again after it
            // is stopped below.
            carNitroTimer = -1;
            SoundsMan* sounds = SoundsMan::ExistingInstance();
            if (sounds) sounds->ResetIngameMusic();
            engine::AudioSource* warning = blinkCarserializedObjecturce.get();
            if (warning && warning->IsPlaying()) StopWarningSource();
            if (sounds) sounds->PlayOffGameMusic();
            BroadcastToRace(msg::OnGameover);
            // The car goes off after the broadcast, so it is still active while OnGameover is
            // handled.
            if (engine::GameObject* car = PlayerCarObject()) car->SetActive(false);
            gameState = GameplayStates::Offgame;
            break;
        }
    }
}

// ---- race start, checkpoints, revive, end -----------------------------------------------------------

void GamePlay::StartReadyGoSequence() {
    // The countdown is the page manager's: it shows the count and sends "RaceStarted" at its end.
    PagesHub::Get().OnReadyEnded();
    PagesHub::Get().ShowProgressBar();
    PagesHub::Get().ActivateEquippedBoosters();
    if (SpawnManager* s = Spawner()) s->SpawnTrafficRandomly(0, 4, 72);
}

void GamePlay::RaceStarted() {
    gameplaystarted = true;
    PagesHub::Get().SetPauseButtonClickable(true);
    SetNitroCounter(0);
    checkpointCounter = 0;
    // A race opened while the last run's car still stood down the road kept that run's shared values;
    // from the clock start on they belong to this run (its score, meters and checkpoint distances).
    if (DataForUI* ui = SharedData()) ui->OnRestartRace();
    // Has to come before the startWithNitro check, or it would cancel a burn started there.
    nitroRatio = -1;
    // Holds the clock for the first second and a half of the race.
    freezeGameplayTimeTimer = 1.5f;
    OnResetGameplayTime();
    // Copied after the reset above, so that it takes this run's starting time and not what the
    // last run left.
    initGameplayTime = gameplayTime;
    if (startWithNitro) ActivateNitro();
    // Both start boosters are used up here, so they do not carry over to the next race.
    startWithNitro = false;
    if (startWithMagnet) StartMagnet(13);
    startWithMagnet = false;
}

void GamePlay::OnCheckpointCrossed() {
    if (DataForUI* ui = SharedData()) ui->IncMileStoneDistance();
    SendMessage(msg::OnChangeVehicleSpawnData);
    SendMessage(msg::OnUpdateGameplayTime, false);
    SendToCar(msg::OnCheckpointEnter);
    // A checkpoint reached while nitro burns counts for both missions. Without a driving model the
    // race's own burn is asked, as in Update.
    if (MissionMan* missions = MissionMan::ExistingInstance()) {
        missions->RegisterMissionEvent(MissionType::ReachCheckpoint);
        const PlayerDynamics* car = player.get();
        if (car ? car->NitroActive() : IsNitroActive())
            missions->RegisterMissionEvent(MissionType::CheckPointWithNitro);
    }
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) {
        sounds->PlayCheckpointSound();
        sounds->StopEndingTimeSound();
    }
}

void GamePlay::OnSaveMeHelpingHandPressed(float extraTime) {
    // Unlike the race start, the clock runs at once. An extraTime of 10 sets it to 11, and
    // gameplaystarted has to be set again because Update cleared it when time ran out.
    freezeGameplayTimeTimer = -1;
    gameplayTime = extraTime + 1;
    endingTimePlayed = false;
    gameplaystarted = true;
    SendToCar(msg::OnStartRunning);
    if (engine::GameObject* level = LevelGo()) engine::BroadcastMessage(level, msg::PlayerIsResurrected);
    if (PlayerDynamics* car = player.get()) car->SetKeepSpeedTimer(2);
}

// Clears the race as Offgame does, but leaves gameState and the music alone.
void GamePlay::ResetEnvironment() {
    PagesHub::Get().StopReadyGo();
    BroadcastToRace(msg::OnGameover);
    if (engine::GameObject* car = PlayerCarObject()) car->SetActive(false);
}

void GamePlay::ReactivatePlayer() {
    if (engine::GameObject* car = PlayerCarObject()) car->SetActive(true);
}

void GamePlay::OnGameover() {
    SetNitroCounter(0);
    // Stops the checkpoint clock in Update, and the ratio of -1 below stops the nitro burn.
    gameplaystarted = false;
    nitroRatio = -1;
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) sounds->StopEndingTimeSound();
}

// ---- run counters and the shared run values ---------------------------------------------------------

void GamePlay::ResetRunParameter() {
    backwashCounter = 0;
    maxCombo = 0;
    hitsCounter = 0;
    initboosters.fill(false);
}

void GamePlay::UpdateRunParameter(RunParameters parameter, int value) {
    // Backwash and hits add up, while MaxCombo keeps the highest value: 3, 5, 2 leaves 5. For
    // Booster the value is an index into initboosters, and one outside the array is ignored.
    switch (parameter) {
        case RunParameters::Backwash:
            backwashCounter += value;
            break;
        case RunParameters::MaxCombo:
            if (value > maxCombo) maxCombo = value;
            break;
        case RunParameters::HitsCount:
            hitsCounter += value;
            break;
        case RunParameters::Booster:
            if (value >= 0 && value < static_cast<int>(initboosters.size()))
                initboosters[static_cast<size_t>(value)] = true;
            break;
    }
}

// This and the three calls after it do nothing when no DataForUI can be found.
void GamePlay::IncreaseScoreMultiplier() {
    if (DataForUI* ui = SharedData()) ui->IncreaseScoreMultiplier();
}
void GamePlay::ResetScoreMultiplier() {
    if (DataForUI* ui = SharedData()) ui->ResetScoreMultiplier();
}
void GamePlay::IncreaseWrongDirectionMultiplier() {
    if (DataForUI* ui = SharedData()) ui->IncreaseWrongDirectionMultiplier();
}
void GamePlay::ResetWrongDirectionMultiplier() {
    if (DataForUI* ui = SharedData()) ui->ResetWrongDirectionMultiplier();
}
int GamePlay::MaxComboIndex() const {
    const DataForUI* ui = uiSharedData.get();
    // Without the page's data the limit comes from RaceHub.
    return ui ? ui->MaxComboIndex() : RaceHub::MaxComboIndex();
}
bool GamePlay::IsTank(const engine::GameObject* car) const {
    // A tank is recognised by its TankOperation component, not by tag or name; null gives false.
    return car && car->GetComponent<TankOperation>() != nullptr;
}
int GamePlay::ScoreMultiplier() const {
    const DataForUI* ui = uiSharedData.get();
    return ui ? ui->ScoreDistanceMultiplier() : 0;
}

}  // namespace game

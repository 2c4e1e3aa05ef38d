/*
 * Drives a race by calls on the race controller and keeps the state that a page would otherwise
 * hold. StartGameNow() asks for the level, LevelLoaded() marks the race as running and starts the
 * countdown, and OnTimeEnded() opens the revive offer, which ends in Revive() or QuitFromRevive().
 * The flag inGame ties these together: it is set in LevelLoaded(), cleared in QuitFromGame(), and
 * gates both the per-frame refresh and the offer. The controller is looked up anew in each method,
 * which does nothing with it when it is absent.
 */
#include "content/RaceDriver.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/BoosterManager.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/screens/ReadyGo.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"

namespace content {

LS_DEFINE_MESSAGES(RaceDriver, engine::Behaviour) {
    t.On(game::msg::OnTimeEnded, &RaceDriver::OnTimeEnded);
}

namespace {
using States = game::GamePlay::GameplayStates;
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

// Null without a time manager or a master source, so callers test the result before pausing or
// resuming.
Korvex::TimeSource* Master() {
    game::TimeManager* tm = game::TimeManager::Instance();
    return tm ? tm->MasterSource().get() : nullptr;
}
}  // namespace

void RaceDriver::Awake() {
    game::PagesHub::Register(this);
}

void RaceDriver::OnDestroy() {
    game::PagesHub::Unregister(this);
}

void RaceDriver::StartGameNow() {
    game::GamePlay* race = game::GamePlay::Instance();
    if (!race) return;
    engine::SendMessage(race->gameObject(), game::msg::ReactivatePlayer);
    race->ResetRunParameter();
    // The profile is saved before the level load is asked for.
    game::PlayerDataPersistant::Instance().Save();
    race->LoadNewLevel(false);
}

void RaceDriver::LevelLoaded() {
    game::GamePlay* race = game::GamePlay::Instance();
    if (!race) return;
    // The in-race page opens.
    inGame = true;
    // Clears what an earlier race may have left, since the driver outlives a single race.
    reviveOfferOpen = false;
    pauseClickable = false;
    engine::SendMessage(race->gameObject(), game::msg::OnInitGameplayTime);

    race->ChangeState(States::Racing);
    race->ChangeState(States::Start);
    if (engine::GameObject* cam = engine::GameObject::FindWithTag(game::tags::MainCamera)) {
        engine::SendMessage(cam, game::msg::OnSlideshowEvent, {}, kOptional);
        engine::SendMessage(cam, game::msg::OnResetCameraEvent, {}, kOptional);
    }
    const auto& cars = game::GameSetup::Instance()->GameCars;
    // With 3 cars, positions 0 to 2 pass; -1 or 3 logs the error and no car is created here.
    if (carIndex >= 0 && carIndex < static_cast<int>(cars.size()))
        race->CreatePlayerCarByRef(cars[static_cast<size_t>(carIndex)].car);
    else
        engine::Log::Errorf("Race driver: there is no car at garage position ", carIndex, " (", cars.size(),
                            " cars); the race keeps its car");
    // The car is chosen before these two states, and the countdown starts once the race is back in
    // Racing.
    race->ChangeState(States::ReadyToRace);
    race->ChangeState(States::Racing);
    race->StartReadyGoSequence();
}

void RaceDriver::OnReadyEnded() {
    // A countdown still running is stopped first, so that two never overlap and the handle belongs
    // to the newest.
    StopReadyGo();
    readyGoRoutine = StartCoroutine(ReadyGo(), "OnReadyEnded");
}

void RaceDriver::StopReadyGo() {
    // Handle 0 means that no countdown runs, which makes a repeated call harmless.
    if (readyGoRoutine) StopCoroutine(readyGoRoutine);
    readyGoRoutine = 0;
}

engine::Routine RaceDriver::ReadyGo() {
    game::ReadyGoHooks hooks;
    hooks.controller = [] {
        // Looked up when the hook is called, not captured, because the controller may be gone by
        // then.
        game::GamePlay* race = game::GamePlay::ExistingInstance();
        return race ? race->gameObject() : nullptr;
    };
    co_await game::ReadyGoCountdown(3.0f, 0.5f, std::move(hooks));
    // Clears the handle at the natural end, so that ReadyGoRunning() turns false and a later
    // StopReadyGo() has nothing to stop.
    readyGoRoutine = 0;
}

// Each booster is recorded as a run parameter and also broadcast below the level root. The list is
// emptied even if either receiver is absent, so no booster carries over to the following race.
void RaceDriver::ActivateEquippedBoosters() {
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    game::LevelRoot* root = game::LevelRoot::ExistingInstance();
    for (game::BoosterType type : equipped) {
        engine::Log::Infof("Booster is Equipped ", static_cast<int>(type));
        if (race) race->UpdateRunParameter(game::RunParameters::Booster, static_cast<int>(type));
        if (root)
            engine::BroadcastMessage(root->gameObject(), game::msg::OnEquipBooster, static_cast<int>(type));
    }
    equipped.clear();
    // And those the player bought for this race.
    if (game::BoosterManager* boosters = game::BoosterManager::ExistingInstance())
        boosters->ActivateEquippedBoosters();
}

void RaceDriver::OnCheckpointEnter() {
    ++checkpoints;
    if (game::GamePlay* race = game::GamePlay::ExistingInstance()) race->OnCheckpointCrossed();
}

void RaceDriver::OnCoinsForCollision(engine::Vec3, int coins, bool) {
    // 5 coins at a multiplier of 2 add 10 to the run's total; the position and the flag are
    // ignored.
    if (game::GamePlay* race = game::GamePlay::ExistingInstance())
        race->SetCoinsCollected(race->CoinsCollected() + coins * race->MoneyMultiplier());
}

bool RaceDriver::LevelFive() const {
    // The map's flag of the fifth world: set while it is the world chosen.
    game::GameCore* core = game::GameCore::ExistingInstance();
    // Worlds count from 0, so index 4 is the fifth.
    return core && core->CurrentWorld() == 4;
}

void RaceDriver::OnPoliceDestroyed() {
    // A wrecked police car pays 100 coins.
    ++policeDestroyed;
    // Added flat, without the MoneyMultiplier() that collision coins get.
    if (game::GamePlay* race = game::GamePlay::ExistingInstance())
        race->SetCoinsCollected(race->CoinsCollected() + 100);
}

void RaceDriver::LateUpdate() {
    if (!inGame) return;
    if (auto* shared = GetComponent<game::DataForUI>()) shared->UpdateSharedData();
}

// ---- the revive offer -------------------------------------------------------------------------------

void RaceDriver::OnTimeEnded() {
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    // A clock message that arrives after the race was left opens no offer.
    if (!race || !inGame) return;
    ++timeOffers;
    reviveOfferOpen = true;
    const std::vector<int>& prices = game::GameSetup::Instance()->saveMeFuelPrices;
    if (prices.empty()) {
        engine::Log::Error(
            "Race driver: the configuration has no revive prices (saveMeFuelPrices); no revive");
        // A price of -1 makes Revive() refuse, yet the offer still opens and the clock still
        // stops, leaving quitting as the way out.
        revivePrice = -1;
    } else if (race->SaveMeCounter() < static_cast<int>(prices.size())) {
        // The counter moves when an offer opens, not when it is paid. With prices {2, 4}, the
        // first offer costs 2 and the second 4; at the third the counter is 2, the test fails and
        // the price stays 4.
        revivePrice = prices[static_cast<size_t>(race->SaveMeCounter())];
        race->SetSaveMeCounter(race->SaveMeCounter() + 1);
    }
    if (Korvex::TimeSource* master = Master()) master->Pause();
}

bool RaceDriver::Revive() {
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    if (!race || !reviveOfferOpen || revivePrice < 0) return false;
    game::FuelMan* tank = game::FuelMan::Instance();
    // A tank holding exactly the price is enough: 4 units at a price of 4 leave 0.
    if (!tank || tank->Fuel() < revivePrice) return false;
    tank->SetFuel(tank->Fuel() - revivePrice);
    race->OnSaveMeHelpingHandPressed(10);
    CloseReviveOffer();
    return true;
}

void RaceDriver::CloseReviveOffer() {
    reviveOfferOpen = false;
    // Resumes only a paused clock, since the offer may close when nothing had stopped it.
    if (Korvex::TimeSource* master = Master())
        if (master->IsPaused()) master->Resume();
}

void RaceDriver::QuitFromRevive() {
    CloseReviveOffer();
    QuitFromGame();
    // Credited last: with inGame already false, LateUpdate() no longer refreshes the shared
    // values, so the distance is the one last stored there.
    CreditRun();
}

void RaceDriver::QuitFromPause() {
    engine::RenderSettings::SetFog(false);
    QuitFromGame();
}

void RaceDriver::QuitFromGame() {
    inGame = false;
    if (game::GamePlay* race = game::GamePlay::ExistingInstance()) {
        race->ChangeState(States::Offgame);
        race->ResetEnvironment();
    }
    engine::RenderSettings::SetFog(false);
}

void RaceDriver::CreditRun() {
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    const auto* shared = GetComponent<game::DataForUI>();
    // Without the controller or the shared values beside the driver, nothing is credited.
    if (!race || !shared) return;
    game::PlayerDataPersistant::Instance().CreditRun(shared->InterfaceDistance(), race->CoinsCollected());
}

}  // namespace content

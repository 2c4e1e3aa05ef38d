/*
 * Passes the pages' calls on to the current GamePlay and to the DataForUI on the same object,
 * keeping no state of its own. With no target, a query returns a fixed fallback and a command does
 * nothing, so the pages need no null checks. StartGameNow resets the run and brings in its world,
 * while PutRaceOnRoad supplies the car and starts the ready-go sequence.
 */
#include "game/screens/GamePlayLink.h"

#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"

namespace game {

GamePlay* GamePlayLink::Race() {
    // Looked up on each call and not cached, so a controller that has been replaced is never
    // reached through an old pointer.
    return GamePlay::ExistingInstance();
}

DataForUI* GamePlayLink::Shared() const {
    // Null when this object carries no DataForUI; the callers below each check for it.
    return GetComponent<DataForUI>();
}

GameplayStates GamePlayLink::GameState() const {
    GamePlay* r = Race();
    return r ? r->GameState() : GameplayStates::Offgame;
}
void GamePlayLink::ChangeState(GameplayStates state) {
    if (GamePlay* r = Race()) r->ChangeState(state);
}
float GamePlayLink::GameplayTime() const {
    GamePlay* r = Race();
    return r ? r->GameplayTime() : 0;
}
float GamePlayLink::InitGameplayTime() const {
    GamePlay* r = Race();
    return r ? r->InitGameplayTime() : 0;
}
int GamePlayLink::SaveMeCounter() const {
    GamePlay* r = Race();
    return r ? r->SaveMeCounter() : 0;
}
void GamePlayLink::SetSaveMeCounter(int count) {
    if (GamePlay* r = Race()) r->SetSaveMeCounter(count);
}
int GamePlayLink::CoinsCollected() const {
    GamePlay* r = Race();
    return r ? r->CoinsCollected() : 0;
}
void GamePlayLink::SetCoinsCollected(int coins) {
    if (GamePlay* r = Race()) r->SetCoinsCollected(coins);
}
int GamePlayLink::MoneyMultiplier() const {
    GamePlay* r = Race();
    // The fallback is 1, not 0, because the page multiplies coin rewards by this value.
    return r ? r->MoneyMultiplier() : 1;
}
engine::GameObject* GamePlayLink::ControllerObject() const {
    GamePlay* r = Race();
    return r ? r->gameObject() : nullptr;
}

void GamePlayLink::UpdateSharedData() {
    if (DataForUI* d = Shared()) d->UpdateSharedData();
}
void GamePlayLink::IncMileStoneDistance() {
    if (DataForUI* d = Shared()) d->IncMileStoneDistance();
}
int GamePlayLink::InterfaceDistance() const {
    DataForUI* d = Shared();
    return d ? d->InterfaceDistance() : 0;
}
int GamePlayLink::CheckpointDistance() const {
    DataForUI* d = Shared();
    return d ? d->CheckpointDistance() : 0;
}
int GamePlayLink::MaxCheckpointDistance() const {
    DataForUI* d = Shared();
    return d ? d->MaxCheckpointDistance() : 0;
}
int GamePlayLink::BaseCheckPointDistance() const {
    DataForUI* d = Shared();
    return d ? d->BaseCheckPointDistance() : 0;
}
int GamePlayLink::ScoreMultiplier() const {
    DataForUI* d = Shared();
    // The fallback of 0 is what the in-race page takes as no combo, so its label stays hidden.
    return d ? d->ScoreDistanceMultiplier() : 0;
}

void GamePlayLink::ResetEnvironment() {
    if (GamePlay* r = Race()) r->ResetEnvironment();
}
void GamePlayLink::OnSaveMeHelpingHandPressed(float extraTime) {
    if (GamePlay* r = Race()) r->OnSaveMeHelpingHandPressed(extraTime);
}
void GamePlayLink::ActivateNitroBooster() {
    if (GamePlay* r = Race()) r->ActivateNitroBooster();
}

// The run's parameters are reset before the save and before the world is requested, so neither
// step runs ahead of the reset.
void GamePlayLink::StartGameNow() {
    GamePlay* r = Race();
    if (!r) return;
    r->gameObject()->SendMessage(msg::ReactivatePlayer, {}, engine::SendMessageOptions::DontRequireReceiver);
    r->ResetRunParameter();
    PlayerDataPersistant::Instance().Save();
    // Without preload, a world that is already loaded is kept and the pages hub is told at once. A
    // different one is replaced in a coroutine over the next frames, so loading can still be under
    // way when this returns.
    r->LoadNewLevel(false);
}

void GamePlayLink::PutRaceOnRoad() {
    GamePlay* r = Race();
    if (!r) return;
    r->ChangeState(GameplayStates::Racing);
    r->ChangeState(GameplayStates::Start);
    if (engine::GameObject* cam = engine::GameObject::FindWithTag(tags::MainCamera)) {
        cam->SendMessage(msg::OnSlideshowEvent, {}, engine::SendMessageOptions::DontRequireReceiver);
        cam->SendMessage(msg::OnResetCameraEvent, {}, engine::SendMessageOptions::DontRequireReceiver);
    }
    // The car chosen in the garage, else the first one.
    engine::PrefabPtr car;
    if (GameCore* core = GameCore::ExistingInstance()) car = core->selectedCar;
    // This also covers a GameCore that exists but has no car selected.
    if (!car)
        if (GameSetup* setup = GameSetup::Instance(); setup && !setup->GameCars.empty())
            car = setup->GameCars.front().car;
    // With neither a selection nor a listed car, no car is created here, yet the state changes and
    // the countdown still follow.
    if (car) r->CreatePlayerCarByRef(car);
    r->ChangeState(GameplayStates::ReadyToRace);
    r->ChangeState(GameplayStates::Racing);
    r->StartReadyGoSequence();
}

}  // namespace game

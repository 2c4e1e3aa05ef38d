#pragma once
// Puts a race on the road the way the pre-race page, the in-race page and the revive offer do, through
// the same calls on the race controller, for tests, bots and runs without the screens. It sits on the
// page manager's object (beside the shared run values) and answers what the race asks the pages: the
// world is loaded, a checkpoint was crossed, coins for a combo, the clock ran out.
//
//   driver->StartGameNow();      // Play: the world is loaded if it changed, then LevelLoaded()
//   ... "OnTimeEnded" opens the revive offer (the race clock stops) ...
//   driver->Revive();            // pays the offer's fuel price and continues the run with 11 s
//   driver->QuitFromRevive();    // or leaves: the run's experience and coins go to the profile
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/track/RaceHub.h"

namespace content {

class RaceDriver : public engine::Behaviour, public game::PagesHub {
    LS_DECLARE_MESSAGES(RaceDriver)
public:
    // Garage position of the car raced (an index into the configuration's cars).
    int carIndex = 0;
    // Boosters bought for the next race; cleared when it starts.
    std::vector<game::BoosterType> equipped;

    // The pre-race page's Play.
    void StartGameNow();
    // The revive offer: open (the clock ran out), revive for fuel, or leave crediting the run.
    bool ReviveOfferOpen() const { return reviveOfferOpen; }
    // The price shown on the offer (fuel units), or -1 when no price could be shown.
    int RevivePrice() const { return revivePrice; }
    // Pays the price from the fuel tank and continues; false (the offer stays open) when the fuel does
    // not cover it.
    bool Revive();
    void QuitFromRevive();
    // The pause popup's home: leaves without crediting the run.
    void QuitFromPause();

    // What the pages show.
    int CoinsText() const { return coinsText; }
    int NitroCountShown() const { return nitroCount; }
    bool NitroBarShown() const { return nitroBar; }
    bool PauseClickable() const { return pauseClickable; }
    int TimeOffers() const { return timeOffers; }
    int CheckpointsCrossed() const { return checkpoints; }
    // Police cars wrecked since the driver was made.
    int PoliceDestroyed() const { return policeDestroyed; }

    // game::PagesHub
    void OnCheckpointEnter() override;
    void OnCoinsForCollision(engine::Vec3 position, int coins, bool special) override;
    engine::GameObject* PageManagerObject() const override { return gameObject(); }
    bool IsInGamePageActive() const override { return inGame; }
    void UpdateIngameCoinsText(int coins) override { coinsText = coins; }
    void OnNitroActive(bool active) override { nitroBar = active; }
    void OnNitroBarUpdate(float) override { nitroBar = true; }
    void SetNitroCount(int count) override { nitroCount = count; }
    void SetPauseButtonClickable(bool clickable) override { pauseClickable = clickable; }
    void LevelLoaded() override;
    void ActivateEquippedBoosters() override;
    // The ready-go countdown of the page manager (game/screens/ReadyGo.h), without a page to show it.
    void OnReadyEnded() override;
    void StopReadyGo() override;
    bool ReadyGoRunning() const { return readyGoRoutine != 0; }
    void EnableDisableUIButtons(bool isTank) override { tankButtons = isTank; }
    bool LevelFive() const override;
    void OnPoliceDestroyed() override;
    bool TankButtonsShown() const { return tankButtons; }

    void OnTimeEnded();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void QuitFromGame();
    void CreditRun();
    void CloseReviveOffer();

    engine::Routine ReadyGo();

    engine::RoutineHandle readyGoRoutine = 0;
    bool inGame = false;
    bool reviveOfferOpen = false;
    int revivePrice = -1;
    int coinsText = 0;
    int nitroCount = 0;
    bool nitroBar = false;
    bool pauseClickable = false;
    int timeOffers = 0;
    int checkpoints = 0;
    int policeDestroyed = 0;
    bool tankButtons = false;
};

}  // namespace content

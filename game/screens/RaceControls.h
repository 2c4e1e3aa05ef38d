#pragma once
// What the pages ask of the race controller: its state, the checkpoint clock, the run's coins and
// revives, and the few commands a player gives from a page (pause, leave, revive, fire a nitro, start
// a race). The race registers its implementation when it is created; without one (a menu-only scene,
// a unit test) the answers are those of a race that is not running and the commands do nothing.
#include <vector>

#include "game/track/RaceHub.h"

namespace engine {
class GameObject;
}

namespace game {

class RaceControls {
public:
    virtual ~RaceControls() = default;

    static RaceControls& Get();
    static void Register(RaceControls* race);
    static void Unregister(RaceControls* race);  // only if it is the registered one

    virtual GameplayStates GameState() const { return GameplayStates::Offgame; }
    virtual void ChangeState(GameplayStates /*state*/) {}
    // The checkpoint clock: seconds left, and the seconds this checkpoint started with.
    virtual float GameplayTime() const { return 0; }
    virtual float InitGameplayTime() const { return 0; }
    // Revives offered in this run (reset when the run's time is initialised).
    virtual int SaveMeCounter() const { return 0; }
    virtual void SetSaveMeCounter(int /*count*/) {}
    virtual int CoinsCollected() const { return 0; }
    virtual void SetCoinsCollected(int /*coins*/) {}
    virtual int MoneyMultiplier() const { return 1; }
    // The race controller's object (target of "OnInitGameplayTime", "OnUpdateGameplayTime",
    // "OnChangeVehicleSpawnData" and "RaceStarted"), or none.
    virtual engine::GameObject* ControllerObject() const { return nullptr; }

    // The shared run values (DataForUI on the page manager's object), in world units along the road.
    virtual void UpdateSharedData() {}      // after every frame
    virtual void IncMileStoneDistance() {}  // a checkpoint was crossed
    virtual int InterfaceDistance() const { return 0; }
    virtual int CheckpointDistance() const { return 0; }
    virtual int MaxCheckpointDistance() const { return 0; }
    virtual int BaseCheckPointDistance() const { return 0; }
    virtual int ScoreMultiplier() const { return 0; }

    // Puts the road, the traffic and the car back as before a race.
    virtual void ResetEnvironment() {}
    // Continues a run whose clock ran out with `extraTime` more seconds.
    virtual void OnSaveMeHelpingHandPressed(float /*extraTime*/) {}
    // Fires a stored nitro.
    virtual void ActivateNitroBooster() {}
    // Starts a race in the selected world with the selected car (the pre-race page's Play).
    virtual void StartGameNow() {}
    // The world of the race is ready: Racing, Start, the chosen car, ReadyToRace, Racing and the
    // ready-go countdown.
    virtual void PutRaceOnRoad() {}
    // Fuel prices of the revives of one run (from the game's configuration).
    virtual const std::vector<int>& SaveMeFuelPrices() const;
};

}  // namespace game

#pragma once
// The pages' line to the race controller: answers the pages' questions from GamePlay and the shared
// run values (DataForUI on this object) and carries their commands to it. It sits on the page
// manager's object and registers itself as the RaceControls while it exists.
#include "engine/scene/Component.h"
#include "game/screens/RaceControls.h"

namespace game {

class DataForUI;
class GamePlay;

class GamePlayLink : public engine::Behaviour, public RaceControls {
public:
    GameplayStates GameState() const override;
    void ChangeState(GameplayStates state) override;
    float GameplayTime() const override;
    float InitGameplayTime() const override;
    int SaveMeCounter() const override;
    void SetSaveMeCounter(int count) override;
    int CoinsCollected() const override;
    void SetCoinsCollected(int coins) override;
    int MoneyMultiplier() const override;
    engine::GameObject* ControllerObject() const override;

    void UpdateSharedData() override;
    void IncMileStoneDistance() override;
    int InterfaceDistance() const override;
    int CheckpointDistance() const override;
    int MaxCheckpointDistance() const override;
    int BaseCheckPointDistance() const override;
    int ScoreMultiplier() const override;

    void ResetEnvironment() override;
    void OnSaveMeHelpingHandPressed(float extraTime) override;
    void ActivateNitroBooster() override;
    void StartGameNow() override;
    void PutRaceOnRoad() override;

    void Awake() override { RaceControls::Register(this); }
    void OnDestroy() override { RaceControls::Unregister(this); }

private:
    static GamePlay* Race();
    DataForUI* Shared() const;
};

}  // namespace game

#pragma once
// The run values the in-race page shows: meters driven, the distance left to the next checkpoint, the
// distance score, the near-miss combo multiplier and the wrong-direction factor. It lives on the page
// manager's object; the page asks it to refresh after every frame (UpdateSharedData).
//
// Distances are world units along z (meters shown to the player are world units x 2/3). Score grows
// only while a combo is running: one step per whole world unit driven, times the multiplier, doubled in
// a lane of oncoming traffic.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class PlayerDynamics;

class DataForUI : public engine::Behaviour {
    LS_DECLARE_MESSAGES(DataForUI)
public:
    // Authored.
    int maxBackwashMultiplier = 10;  // highest combo multiplier
    int scoreForMeter = 1;           // score per world unit per multiplier step

    // Working state.
    engine::Ref<PlayerDynamics> playerKinematics;

    int MaxComboIndex() const { return maxBackwashMultiplier; }
    int InterfaceDistance() const { return interfaceDistance; }
    int InterfaceDistanceScore() const { return interfaceDistanceScore; }
    int ScoreDistanceMultiplier() const { return scoreDistanceMultiplier; }
    int WrongDirectionMultiplier() const { return wrongDirectionMultiplier; }
    int CheckpointDistance() const { return checkpointDistance; }
    // Set to 0 at every checkpoint.
    int LastCheckpointDistance() const { return _checkpointDistance; }
    int BaseCheckPointDistance() const { return baseCheckpointDistance; }
    // Distance of the next checkpoint from the start of the run.
    int MaxCheckpointDistance() const { return maxCheckpointDistance; }

    // A new run: distances and score back to their start, checkpoints spaced as the spawner places them.
    void OnRestartRace();
    // A checkpoint was crossed: the next one lies one spacing further.
    void IncMileStoneDistance();
    // After every frame: follows the car's distance and counts the score.
    void UpdateSharedData();
    // One near miss more: multiplier up (capped), the combo's coins for the run.
    void IncreaseScoreMultiplier();
    void ResetScoreMultiplier() { scoreDistanceMultiplier = 0; }
    void IncreaseWrongDirectionMultiplier() { wrongDirectionMultiplier = 2; }
    void ResetWrongDirectionMultiplier() { wrongDirectionMultiplier = 1; }
    // Takes the driving model of the car tagged "Player" when the one held is gone or inactive.
    void SetReferences();
    void OnChangePlayerCar() { SetReferences(); }

    void Awake() override { SetReferences(); }

private:
    int interfaceDistance = 0;
    int interfaceDistanceScore = 0;
    int scoreDistanceMultiplier = 0;
    int scoreDenominator = 1;
    int oldScoreDenominator = 1;
    int wrongDirectionMultiplier = 1;
    int checkpointDistance = 0;
    int _checkpointDistance = 0;
    int baseCheckpointDistance = 0;
    int maxCheckpointDistance = 0;
};

}  // namespace game

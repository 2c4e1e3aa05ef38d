/*
 * Follows the player car's distance and turns it into the numbers the race page reads.
 * UpdateSharedData does the work each frame, while the checkpoint, combo and lane calls only
 * change the values it uses next. OnRestartRace must run before a new run is counted, since the
 * score marks and checkpoint distances carry on from their last values.
 */
#include "game/race/DataForUI.h"

#include <algorithm>

#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/GameUtils.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/MissionMan.h"
#include "game/race/GamePlay.h"
#include "game/traffic/SpawnManager.h"

namespace game {

LS_DEFINE_MESSAGES(DataForUI, engine::Behaviour) {
    t.On(msg::OnChangePlayerCar, &DataForUI::OnChangePlayerCar);
}

namespace {
// Checkpoint spacing when there is no spawner to ask.
constexpr int kDefaultCheckpointSpacing = 1500;
}  // namespace

// A held car that is still active is kept. If the tag search finds nothing, the old reference
// stays too.
void DataForUI::SetReferences() {
    PlayerDynamics* car = playerKinematics.get();
    if (car && car->gameObject()->ActiveInHierarchy()) return;
    if (engine::GameObject* go = engine::GameObject::FindWithTag(tags::Player))
        playerKinematics = go->GetComponent<PlayerDynamics>();
}

void DataForUI::OnRestartRace() {
    SetReferences();
    interfaceDistance = 0;
    interfaceDistanceScore = 0;
    scoreDenominator = oldScoreDenominator = 1;
    int spacing = kDefaultCheckpointSpacing;
    if (GamePlay* gp = GamePlay::ExistingInstance())
        if (SpawnManager* s = gp->GetComponent<SpawnManager>()) spacing = s->checkpointDistance;
    checkpointDistance = _checkpointDistance = baseCheckpointDistance = maxCheckpointDistance = spacing;
}

void DataForUI::IncMileStoneDistance() {
    _checkpointDistance = 0;
    // With a spacing of 1500 the target goes from 1500 to 3000, measured from the start of the
    // run.
    maxCheckpointDistance += baseCheckpointDistance;
}

void DataForUI::UpdateSharedData() {
    SetReferences();
    TimeManager* tm = TimeManager::ExistingInstance();
    if (tm && tm->MasterSource() && tm->MasterSource()->IsPaused()) return;
    const PlayerDynamics* car = playerKinematics.get();
    if (!car) return;
    // Once the race clock is off, counting goes on only while the car is coming to a stop.
    if (!RaceHub::Get().Gameplaystarted() && !car->PlayerIsStopping()) return;
    const float distance = car->Distance();
    if (interfaceDistance == static_cast<int>(distance) || distance <= 0) return;

    checkpointDistance = std::max(0, maxCheckpointDistance - static_cast<int>(distance));
    interfaceDistance = static_cast<int>(distance * Korvex::GameUtils::ToCarMeters);
    // The "Drive For" mission follows the meters of the run.
    if (MissionMan* missions = MissionMan::ExistingInstance()) missions->UpdateDistance(interfaceDistance);
    // One score step per whole world unit driven since the last count, while a combo runs.
    if (distance - static_cast<float>(scoreDenominator) > 0) {
        // With the mark at 1 and the car at 3.5, d = 1 + 2 + 1 = 4, so three steps are scored; at
        // multiplier 2 in an oncoming lane that is 2 * 3 * 1 * 2 = 12.
        const int d =
            scoreDenominator + static_cast<int>(distance - static_cast<float>(scoreDenominator)) + 1;
        interfaceDistanceScore +=
            scoreDistanceMultiplier * (d - oldScoreDenominator) * scoreForMeter * wrongDirectionMultiplier;
        // The marks move even at multiplier 0, so distance driven without a combo is not scored
        // later.
        scoreDenominator = oldScoreDenominator = d;
    }
}

void DataForUI::IncreaseScoreMultiplier() {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    scoreDistanceMultiplier = std::clamp(scoreDistanceMultiplier + 1, 1, std::max(1, maxBackwashMultiplier));
    GamePlay* gp = GamePlay::ExistingInstance();
    if (!gp) return;
    gp->UpdateRunParameter(RunParameters::MaxCombo, scoreDistanceMultiplier);
    const int coins = gp->ComboCoins(scoreDistanceMultiplier);
    if (coins > 0) {
        const PlayerDynamics* car = playerKinematics.get();
        const engine::Vec3 at = car ? car->transform()->Position() : engine::Vec3::Zero();
        PagesHub::Get().OnCoinsForCollision(at, coins, false);
    }
}

}  // namespace game

// The race controller's checkpoint clock and the run's coins.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/audio/SoundsMan.h"
#include "game/car/PlayerDynamics.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"

namespace game {

// Prepares the clock and clears the run's totals. A car that has already covered distance keeps
// its checkpoint counter and nitro timer; only a missing car, or one at distance 0, starts those
// over.
void GamePlay::OnInitGameplayTime() {
    saveMeCounter = 0;
    fuelCollected = 0;
    SetCoinsCollected(0);
    scoreForSession = 0;
    const PlayerDynamics* car = player.get();
    const bool freshCar = !car || car->Distance() == 0;
    if (freshCar) {
        carNitroTimer = -1;
        checkpointCounter = 0;
        if (DataForUI* ui = SharedData()) ui->OnRestartRace();
    }
    moneyMultiplier = 1;
    expMultiplier = 1;
    boosterMoreCheckpointTimeSeconds = 1;
    freezeGameplayTimeTimer = 1.5f;
    if (checkpointTimeList.empty()) {
        engine::Log::Error("GamePlay: checkpointTimeList is empty; a run needs at least one checkpoint time");
        gameplayTime = checkpointInitTime;
    } else {
        gameplayTime = checkpointTimeList[0];
    }
    endingTimePlayed = false;
    // Table entry 0 has just been handed out as the starting time, so the counter moves on to 1.
    if (freshCar) checkpointCounter += 1;
    isMagnetActive = false;
    StopWarningSource();
}

// The shared update has to run first: it copies the old gameplayTime into initGameplayTime, and
// the assignment after it replaces both with the full starting time. It also advances
// checkpointCounter.
void GamePlay::OnResetGameplayTime() {
    OnUpdateGameplayTime(true);
    gameplayTime = initGameplayTime = checkpointTimeList.empty() ? checkpointInitTime : checkpointTimeList[0];
    gameplaystarted = true;
}

void GamePlay::OnUpdateGameplayTime(bool justStarted) {
    if (!justStarted) {
        // Whole seconds: the table's entry (or the late-checkpoint time), the whole seconds left, and the
        // bonus second.
        const int i = checkpointCounter;
        const int n = static_cast<int>(checkpointTimeList.size());
        int added = 0;
        // With the default table, counter 1 and 6.8 s left give 20 + 6 + 1 = 27 s. From counter 7
        // on the table is used up and the late time applies, here 12 - 0 * 0 = 12.
        if (i >= 0 && i < n) {
            added = static_cast<int>(checkpointTimeList[static_cast<size_t>(i)]);
        } else {
            const int late =
                static_cast<int>(checkpointInitTime - checkpointDecreaseTime * static_cast<float>(i - n));
            added = std::max(late, static_cast<int>(checkpointMinTime));
        }
        gameplayTime =
            static_cast<float>(added + static_cast<int>(gameplayTime) + boosterMoreCheckpointTimeSeconds);
    }
    initGameplayTime = gameplayTime;
    freezeGameplayTimeTimer = 1.5f;
    endingTimePlayed = false;
    checkpointCounter += 1;
    // Setting both flags keeps the clock running after a burn that began while it stood, because
    // EndExtendGameplay then leaves gameplaystarted alone.
    gameplaystarted = wasgameplaystarted = true;
}

void GamePlay::SetCoinsCollected(int coins) {
    coinsForSession = coins;
    PagesHub::Get().UpdateIngameCoinsText(coinsForSession);
}

// With the default values, multiplier 3 gives 3 ^ 1.6 = 5.80, so 6 coins.
int GamePlay::ComboCoins(int multiplier) const {
    const double base = static_cast<double>(coinsBase) + static_cast<double>(coinsStep) * (multiplier - 1);
    // The default rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(std::pow(base, static_cast<double>(coinsExponent))));
}

}  // namespace game

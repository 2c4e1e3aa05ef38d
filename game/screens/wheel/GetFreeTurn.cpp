/*
 * Hands out a fresh set of tries from a dialog whose button starts locked at each opening.
 */
#include "game/screens/wheel/GetFreeTurn.h"

#include "engine/core/Log.h"
#include "game/screens/wheel/FortuneWheelManager.h"
#include "game/services/Analytics.h"

namespace game {

void GetFreeTurn::OnEnable() {
    IsGetFreeTurn = true;
    // Locked until a video has been watched with the dialog open.
    if (FreeTurnButton) FreeTurnButton->SetInteractable(false);
}

void GetFreeTurn::OnDisable() {
    IsGetFreeTurn = false;
}

void GetFreeTurn::TakeFreeTurns() {
    FortuneWheelManager* manager = fortuneWheelManager.get();
    if (!manager || !manager->Wheel()) return;
    // A call that does not come from a press is held to the same lock.
    if (FreeTurnButton && !FreeTurnButton->Interactable()) return;
    manager->Wheel()->ResetTries();
    CustomAnalytics::logLevelStarted("Spin", "GetFreeTurn");
    engine::Log::Infof("Prize wheel: ", manager->Wheel()->Tries, " free tries");
    manager->RefreshLabels();
    // Closing is what limits the grant to one per video, since OnEnable locks the button at the
    // next opening.
    gameObject()->SetActive(false);
}

}  // namespace game

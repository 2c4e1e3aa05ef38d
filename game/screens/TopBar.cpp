/*
 * Writes the player's coins, experience and rank from the profile, then passes the fuel widgets to
 * the fuel manager and fills them in once itself.
 */
#include "game/screens/TopBar.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"

namespace game {

void TopBar::UpdateData() {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    if (coinsText) coinsText->SetText(std::to_string(profile.Coins()));
    if (expText)
        expText->SetText(std::to_string(profile.XP()) + " / " +
                         std::to_string(profile.NextXPLevelThreshold()));
    if (levelText) levelText->SetText(std::to_string(profile.Rank()));
    if (expBar) expBar->SetFillAmount(profile.CurrentXPPerc());

    FuelMan* fuel = FuelMan::ExistingInstance();
    // Without a fuel manager the fuel widgets keep what they show; the profile's part is already
    // written.
    if (!fuel) return;
    fuel->fuelText = fuelText;
    fuel->fuelImg = fuelImg;
    fuel->fuelTimerText = fuelTimerText;
    if (fuelText) fuelText->SetText(std::to_string(fuel->Fuel()));
    // The fill is capped at 1, so fuel above MAX_FUEL still shows as a full bar.
    if (fuelImg) fuelImg->SetFillAmount(std::min(1.0f, static_cast<float>(fuel->Fuel()) / FuelMan::MAX_FUEL));
    if (fuelTimerText) {
        fuelTimerText->gameObject()->SetActive(fuel->TimerShown());
        if (fuel->TimerShown()) fuelTimerText->SetText(fuel->TimerText());
    }
}

}  // namespace game

/*
 * Runs the dialog that trades the wheel's diamonds and gems for wheel coins and moves wheel coins
 * on to the race. The balances live in the manager's PrizeWheel; Refresh reads them again after a
 * trade and sets labels and buttons to match. Both trades refuse to run while the wheel turns, and
 * the exchange also needs its button unlocked.
 */
#include "game/screens/wheel/ExchangeCoins.h"

#include <string>

#include "engine/core/Log.h"
#include "game/progression/PrizeWheel.h"
#include "game/screens/wheel/FortuneWheelManager.h"

namespace game {

void ExchangeCoins::OnEnable() {
    IsExchangeCoins = true;
    // Locked until a video has been watched with the dialog open.
    if (ExchnageCoinsButton) ExchnageCoinsButton->SetInteractable(false);
    // Emptied before Refresh, which puts its hint only into an empty line.
    if (showed_text) showed_text->SetText("");
    Refresh();
}

void ExchangeCoins::OnDisable() {
    IsExchangeCoins = false;
}

void ExchangeCoins::Refresh() {
    FortuneWheelManager* manager = fortuneWheelManager.get();
    PrizeWheel* wheel = manager ? manager->Wheel() : nullptr;
    if (!wheel) return;
    // With the header's 50 and 20, 3 diamonds and 10 gems are shown as 150 + 200 = 350 coins.
    const int worth = wheel->diamonds * PrizeWheel::kDiamondValue + wheel->Gems * PrizeWheel::kGemValue;
    if (Diamonds) Diamonds->SetText(std::to_string(wheel->diamonds));
    if (Crystals) Crystals->SetText(std::to_string(wheel->Gems));
    if (worthText) worthText->SetText("= " + std::to_string(worth) + " COINS");
    const bool something = wheel->diamonds > 0 || wheel->Gems > 0;
    // A video is worth watching only with something to exchange.
    if (watchButton) watchButton->SetInteractable(something);
    if (!something && showed_text && showed_text->GetText().empty())
        showed_text->SetText("Diamonds and gems come from the diamond wheel.");
    // Refresh can lock the exchange button but does not unlock it, so redrawing the labels grants
    // no exchange without a video.
    if (ExchnageCoinsButton && !something) ExchnageCoinsButton->SetInteractable(false);
    if (cashInText) cashInText->SetText("CASH IN " + std::to_string(wheel->coins));
    if (cashInButton) cashInButton->SetInteractable(wheel->coins > 0);
}

void ExchangeCoins::onExchange() {
    FortuneWheelManager* manager = fortuneWheelManager.get();
    PrizeWheel* wheel = manager ? manager->Wheel() : nullptr;
    if (!wheel || manager->_isStarted) return;
    if (ExchnageCoinsButton && !ExchnageCoinsButton->Interactable()) return;
    // Noted before the exchange, which turns both balances into coins.
    exchanged_diamonds = wheel->diamonds;
    exchanged_gems = wheel->Gems;
    wheel->onExchange();
    total_coins = wheel->coins;
    if (showed_text) showed_text->SetText(std::to_string(total_coins) + " Coins You Get After Exchanging");
    if (Diamonds) Diamonds->SetText("0");
    if (Crystals) Crystals->SetText("0");
    // One exchange per video.
    if (ExchnageCoinsButton) ExchnageCoinsButton->SetInteractable(false);
    manager->RefreshLabels();
    Refresh();
}

void ExchangeCoins::CashIn() {
    FortuneWheelManager* manager = fortuneWheelManager.get();
    PrizeWheel* wheel = manager ? manager->Wheel() : nullptr;
    // The wheel's outcome is already in its balance while it turns: cash in once it stands.
    if (!wheel || manager->_isStarted) return;
    const int moved = wheel->ExchangeIntoRaceCoins();
    // When nothing was moved, the message and the labels stay as they were.
    if (moved <= 0) return;
    engine::Log::Infof("Prize wheel: ", moved, " wheel coins cashed into the race's coins");
    if (showed_text) showed_text->SetText(std::to_string(moved) + " coins added to your race coins");
    manager->RefreshLabels();
    Refresh();
}

}  // namespace game

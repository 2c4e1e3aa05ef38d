#pragma once
// The exchange dialog of the prize wheel. After a video, its exchange button turns the diamonds and
// gems into wheel coins (50 and 20 each); its cash-in button moves the wheel coins into the race's
// coins, one for one, saved at once (the top bar shows them back in the game).
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class FortuneWheelManager;

class ExchangeCoins : public engine::Behaviour {
public:
    // The dialog is open (a finished video unlocks its exchange button).
    static inline bool IsExchangeCoins = false;

    // Authored.
    engine::Ref<engine::ui::Text> Diamonds;
    engine::Ref<engine::ui::Text> Crystals;
    engine::Ref<engine::ui::Text> showed_text;
    engine::Ref<engine::ui::Text> worthText;
    engine::Ref<engine::ui::Button> ExchnageCoinsButton;
    engine::Ref<engine::ui::Button> watchButton;
    engine::Ref<engine::ui::Button> cashInButton;
    engine::Ref<engine::ui::Text> cashInText;
    engine::Ref<FortuneWheelManager> fortuneWheelManager;

    // Working state: what the last exchange gave.
    int exchanged_diamonds = 0;
    int exchanged_gems = 0;
    int total_coins = 0;

    // Diamonds and gems into wheel coins (once per video).
    void onExchange();
    // Every wheel coin into the race's coins.
    void CashIn();
    // Writes the dialog's labels and switches its buttons from the balances.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

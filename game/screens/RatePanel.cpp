/*
 * Lets the player pick a star rating and passes it to StoreLinks. Awake wires the buttons once,
 * while OnEnable clears the previous choice at each opening. The field chosen links the steps:
 * ActivateStars sets it and Submit reads it. OnEnable and OnDisable pair up to register and
 * withdraw the front panel.
 */
#include "game/screens/RatePanel.h"

#include "engine/core/Log.h"
#include "game/screens/ScreenHelpers.h"
#include "game/services/StoreLinks.h"

namespace game {

void RatePanel::Awake() {
    for (int i = 0; i < kStars; ++i)
        if (auto* star = EmptyStars[static_cast<size_t>(i)].get())
            star->OnClick().AddListener([this, i] { ActivateStars(i); });
    if (submitButton) submitButton->OnClick().AddListener([this] { Submit(); });
    if (closeButton) closeButton->OnClick().AddListener([this] { Close(); });
}

void RatePanel::OnEnable() {
    SetFrontPanel(gameObject(), true);
    OnReset();
}

void RatePanel::ActivateStars(int i) {
    if (i < 0 || i >= kStars) {
        engine::Log::Warningf("RatePanel: there is no star ", i);
        return;
    }
    chosen = i;
    // Choosing again after a submit takes the thanks away and offers Submit anew.
    if (ThanksText) ThanksText->SetActive(false);
    for (int s = 0; s < kStars; ++s)
        if (auto* filled = FilledStars[static_cast<size_t>(s)].get()) filled->SetActive(s <= i);
    // A choice can be sent.
    if (submitButton) submitButton->gameObject()->SetActive(true);
}

void RatePanel::OnReset() {
    chosen = -1;
    for (auto& filled : FilledStars)
        if (filled) filled->SetActive(false);
    if (ThanksText) ThanksText->SetActive(false);
    if (submitButton) submitButton->gameObject()->SetActive(false);
}

void RatePanel::Submit() {
    if (chosen < 0) return;
    PlayClickSound();
    // The choice counts from 0 and the rating from 1: the third star is stored as 2 and sent as 3.
    StoreLinks::Rate(chosen + 1);
    // Hiding the button keeps the same choice from being sent by a second press.
    if (submitButton) submitButton->gameObject()->SetActive(false);
    if (ThanksText) ThanksText->SetActive(true);
}

void RatePanel::Close() {
    PlayClickSound();
    gameObject()->SetActive(false);
}

// Runs however the panel is closed, so the front panel is withdrawn even when Close was not the
// cause.
void RatePanel::OnDisable() {
    SetFrontPanel(gameObject(), false);
}

}  // namespace game

/*
 * Runs a short countdown each time the panel is enabled and switches the icons on when it ends.
 * iconsIn holds the seconds left, and a negative value means that no countdown is running.
 */
#include "game/screens/MoreAppsPanel.h"

#include "engine/time/Time.h"
#include "game/screens/ScreenHelpers.h"
#include "game/services/StoreLinks.h"

namespace game {

void MoreAppsPanel::Awake() {
    if (cancelButton) cancelButton->OnClick().AddListener([this] { Cancel(); });
}

void MoreAppsPanel::OnEnable() {
    SetFrontPanel(gameObject(), true);
    if (addressText) addressText->SetText(StoreLinks::MoreApps());
    if (icons) icons->SetActive(false);
    iconsIn = kIconsAfter;
}

void MoreAppsPanel::OnDisable() {
    SetFrontPanel(gameObject(), false);
    iconsIn = -1;
    if (icons) icons->SetActive(false);
}

void MoreAppsPanel::Update() {
    if (iconsIn < 0) return;
    // Real time: menus over a paused race count too.
    iconsIn -= engine::Time::UnscaledDeltaTime();
    if (iconsIn > 0) return;
    // Back to idle, so the icons are switched on once per opening.
    iconsIn = -1;
    if (icons) icons->SetActive(true);
}

void MoreAppsPanel::Cancel() {
    PlayClickSound();
    // Switching the object off leads to OnDisable, which stops the countdown and hides the icons.
    gameObject()->SetActive(false);
}

}  // namespace game

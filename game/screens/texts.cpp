/*
 * Pays out a finished run from its summary panel, either as it stands or doubled after a rewarded
 * video. Enabling the panel clears the two flags, fills the labels and asks for a hold on the race
 * clock. Collect goes straight to textsupdate1, while Double waits for the video's success
 * callback, doubles the live figures and then ends in the same textsupdate1. credited_ and
 * watching_ guard both paths, so a second press or a late callback finds nothing to do.
 */
#include "game/screens/texts.h"

#include "engine/core/Log.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/RaceControls.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/services/OrbanoAds.h"

namespace game {

namespace {
int Odometer() {
    InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get();
    return page ? page->OdometerValue() : 0;
}
}  // namespace

void texts::Awake() {
    text_ins = this;
    if (collectBtn) collectBtn->OnClick().AddListener([this] { textsupdate1(); });
    if (doubleBtn) doubleBtn->OnClick().AddListener([this] { OnClickDouble(); });
}

void texts::OnEnable() {
    credited_ = false;
    watching_ = false;
    FillLabels();
    if (congrats) congrats->SetActive(false);
    for (auto& o : b)
        if (o) o->SetActive(true);
    SetButtonsInteractable(true);
    // The result is kept so that OnDisable releases the clock only when this call reported a hold.
    holdsClock_ = HoldRaceClock();
}

void texts::OnDisable() {
    // A break still on screen when the summary goes pays nothing here.
    watching_ = false;
    if (holdsClock_) ReleaseRaceClock();
    holdsClock_ = false;
}

void texts::FillLabels() {
    const int meters = Odometer();
    const int runCoins = RaceControls::Get().CoinsCollected();
    score1 = meters + runCoins;
    // The figures alone: their captions stand beside them in a column of their own.
    if (distance) distance->SetText(std::to_string(meters));
    if (coins) coins->SetText(std::to_string(runCoins));
    if (score) score->SetText(std::to_string(meters + runCoins));
}

void texts::SetButtonsInteractable(bool on) {
    for (auto* btn : {collectBtn.get(), doubleBtn.get()})
        if (btn) btn->SetInteractable(on);
}

void texts::OnClickDouble() {
    if (credited_ || watching_) return;
    PlayClickSound();
    // Set before the video is asked for, so that a callback finds it set however soon it comes.
    // OnDisable clears it, which turns both callbacks into no-ops.
    watching_ = true;
    SetButtonsInteractable(false);
    engine::Ref<texts> self(this);
    OrbanoAds::Instance().ShowRewardedVideo(
        [self] {
            if (!self || !self->watching_) return;
            // Cleared first, because the doubling and the collecting both return at once while it
            // is set.
            self->watching_ = false;
            self->onupgrade_ondoublescore();
        },
        [self] {
            if (!self || !self->watching_) return;
            self->watching_ = false;
            if (!self->credited_) self->SetButtonsInteractable(true);
        });
}

void texts::textsupdate1() {
    if (credited_ || watching_) return;
    credited_ = true;
    // The run is paid once: both buttons are dead until the race is left.
    SetButtonsInteractable(false);
    PlayClickSound();
    FillLabels();
    RaceControls& race = RaceControls::Get();
    PlayerDataPersistant::Instance().CreditRun(race.InterfaceDistance(), race.CoinsCollected());
    if (UIManager* pages = UIManager::ExistingInstance()) pages->QuitFromGameAfter(kLeaveDelay);
}

void texts::onupgrade_ondoublescore() {
    if (credited_ || watching_) return;
    if (congrats) congrats->SetActive(true);
    for (auto& o : b)
        if (o) o->SetActive(false);
    RaceControls& race = RaceControls::Get();
    // Doubled at the source and not in the labels, since textsupdate1 calls FillLabels, which
    // reads the figures again: 300 metres and 40 coins become 600 and 80, with a total of 680.
    if (InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get())
        page->SetOdometerValue(2 * page->OdometerValue());
    race.SetCoinsCollected(2 * race.CoinsCollected());
    score1 *= 2;
    textsupdate1();
}

}  // namespace game

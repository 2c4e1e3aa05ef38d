#include "game/screens/texts.h"

#include "engine/core/Log.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/RaceControls.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"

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
    if (doubleBtn) doubleBtn->OnClick().AddListener([this] { onupgrade_ondoublescore(); });
}

void texts::OnEnable() {
    credited_ = false;
    FillLabels();
    if (congrats) congrats->SetActive(false);
    for (auto& o : b)
        if (o) o->SetActive(true);
    for (auto* btn : {collectBtn.get(), doubleBtn.get()})
        if (btn) btn->SetInteractable(true);
    holdsClock_ = HoldRaceClock();
}

void texts::OnDisable() {
    if (holdsClock_) ReleaseRaceClock();
    holdsClock_ = false;
}

void texts::FillLabels() {
    const int meters = Odometer();
    const int runCoins = RaceControls::Get().CoinsCollected();
    score1 = meters + runCoins;
    if (distance) distance->SetText("Distance Travelled:      " + std::to_string(meters));
    if (coins) coins->SetText("Coins Collected:          " + std::to_string(runCoins));
    if (score) score->SetText("Total Score:                 " + std::to_string(meters + runCoins));
}

void texts::textsupdate1() {
    if (credited_) return;
    credited_ = true;
    // The run is paid once: both buttons are dead until the race is left.
    for (auto* btn : {collectBtn.get(), doubleBtn.get()})
        if (btn) btn->SetInteractable(false);
    PlayClickSound();
    FillLabels();
    RaceControls& race = RaceControls::Get();
    PlayerDataPersistant::Instance().CreditRun(race.InterfaceDistance(), race.CoinsCollected());
    engine::Log::Info("Analytics: GP_Fail_Home");
    if (UIManager* pages = UIManager::ExistingInstance()) pages->QuitFromGameAfter(kLeaveDelay);
}

void texts::onupgrade_ondoublescore() {
    if (credited_) return;
    if (congrats) congrats->SetActive(true);
    for (auto& o : b)
        if (o) o->SetActive(false);
    RaceControls& race = RaceControls::Get();
    if (InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get())
        page->SetOdometerValue(2 * page->OdometerValue());
    race.SetCoinsCollected(2 * race.CoinsCollected());
    score1 *= 2;
    textsupdate1();
}

}  // namespace game

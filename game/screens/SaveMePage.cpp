/*
 * Offers a revive for fuel while holding the race clock. OnEnable opens an offer: it resets the
 * flags, starts the countdown, advances the run's offer counter and picks the price. OnClickSaveMe
 * then stops the countdown and opens the reward break, whose callbacks lead to
 * onreward_clicksaveme or back through ResumeOffer. Two flags guard the choices: watching_ during
 * a break, busy_ from a final choice until the next OnEnable.
 */
#include "game/screens/SaveMePage.h"

#include <array>

#include "engine/core/Log.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/MainMenuLink.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/RaceControls.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/services/Analytics.h"
#include "game/services/OrbanoAds.h"

namespace game {

namespace {
// Pages with a slot (a race has one offer; tests may build a few pages at once).
struct PageSlot {
    // An empty page marks the slot as free.
    engine::Ref<SaveMePage> page;
    // Tells the slot's present owner from earlier ones. Given serials start at 1, so 0 belongs to
    // no page.
    int serial = 0;
};
std::array<PageSlot, 8> g_slots;
int g_lastSerial = 0;
}  // namespace

void SaveMePage::Prepare() {
    // The race page and Awake both call this; a second pass would double the listeners and take
    // another slot.
    if (prepared_) return;
    prepared_ = true;
    if (saveMeBtn) saveMeBtn->OnClick().AddListener([this] { OnClickSaveMe(); });
    if (homeBtn) homeBtn->OnClick().AddListener([this] { OnClickHome(); });
    if (restartBtn) restartBtn->OnClick().AddListener([this] { OnClickRestart(); });
    // OnEnable copies the prices into this list; with the room reserved here the copy needs no
    // allocation.
    prices_.reserve(RaceControls::Get().SaveMeFuelPrices().size() + 8);
    for (size_t i = 0; i < g_slots.size(); ++i)
        if (!g_slots[i].page) {
            slot_ = static_cast<int>(i);
            serial_ = ++g_lastSerial;
            // If no slot is free, slot_ stays -1 and OnClickSaveMe passes a page reference to its
            // callbacks instead.
            g_slots[i] = {this, serial_};
            break;
        }
}

SaveMePage* SaveMePage::InSlot(int slot, int serial) {
    if (slot < 0 || slot >= static_cast<int>(g_slots.size())) return nullptr;
    const PageSlot& s = g_slots[static_cast<size_t>(slot)];
    // A callback can outlive its page and the slot can pass to another one; the serial mismatch
    // then gives null instead of the wrong page.
    return s.serial == serial ? s.page.get() : nullptr;
}

void SaveMePage::Awake() {
    Prepare();
}

void SaveMePage::OnDestroy() {
    // Frees the slot only while it still carries this page's serial.
    if (slot_ >= 0 && g_slots[static_cast<size_t>(slot_)].serial == serial_)
        g_slots[static_cast<size_t>(slot_)] = {};
    slot_ = -1;
}

void SaveMePage::OnEnable() {
    CustomAnalytics::logLevelStarted("Fail", SelectedWorldText());
    busy_ = false;
    watching_ = false;
    SetButtonsInteractable(true);
    // The previous offer's countdown may have hidden the revive button's holder.
    if (b2) b2->SetActive(true);
    reviveCounter = kCountdownSeconds;
    if (ReviveCountText) ReviveCountText->SetText(std::to_string(reviveCounter));
    StartCoroutine(Countdown(), "ReviveCountdown");

    RaceControls& race = RaceControls::Get();
    prices_ = race.SaveMeFuelPrices();
    if (prices_.empty()) {
        engine::Log::Error("The revive offer has no price: the configuration's saveMeFuelPrices is empty");
        // The counter advances as the offer opens, so from here on it is the number of the current
        // offer, counted from 1. With three prices the first offer shows prices_[0] and leaves 1;
        // a fourth finds 3, and both counter and label stay as they are.
        if (saveMeText) saveMeText->SetText("-");
    } else if (race.SaveMeCounter() < static_cast<int>(prices_.size())) {
        if (saveMeText) saveMeText->SetText(std::to_string(prices_[race.SaveMeCounter()]) + " Fuel");
        race.SetSaveMeCounter(race.SaveMeCounter() + 1);
    }
    // Must follow SetButtonsInteractable(true), which would otherwise switch the revive button on
    // even without prices.
    if (saveMeBtn)
        saveMeBtn->SetInteractable(!prices_.empty() &&
                                   race.SaveMeCounter() <= static_cast<int>(prices_.size()));
    holdsClock_ = HoldRaceClock();
}

void SaveMePage::OnDisable() {
    StopCoroutine("ReviveCountdown");
    watching_ = false;
    // Releases only a hold this page really took, and clearing the flag keeps one hold from being
    // released twice.
    if (holdsClock_) ReleaseRaceClock();
    holdsClock_ = false;
}

engine::Routine SaveMePage::Countdown() {
    // Real time: the race clock stands still behind the offer.
    while (reviveCounter > 0) {
        co_await engine::WaitForSecondsRealtime{1.0f};
        --reviveCounter;
        if (ReviveCountText) ReviveCountText->SetText(std::to_string(reviveCounter));
    }
    // The 0 stays up for one more second before the revive button goes. Home and Restart remain
    // usable after that.
    co_await engine::WaitForSecondsRealtime{1.0f};
    if (b2) b2->SetActive(false);
}

int SaveMePage::CurrentPrice() const {
    const int counter = RaceControls::Get().SaveMeCounter();
    if (prices_.empty() || counter < 1) return -1;
    // The counter was already advanced in OnEnable, hence the minus one. With prices 5, 10, 20,
    // counter 2 gives 10, while counter 7 is capped at the last index and gives 20.
    return prices_[std::min<size_t>(static_cast<size_t>(counter - 1), prices_.size() - 1)];
}

void SaveMePage::SetButtonsInteractable(bool on) {
    for (auto* b : {saveMeBtn.get(), homeBtn.get(), restartBtn.get()})
        if (b) b->SetInteractable(on);
}

void SaveMePage::Close() {
    // Switching the object off runs OnDisable, which stops the countdown and releases the race
    // clock, before the race page refreshes its modality.
    gameObject()->SetActive(false);
    if (InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get()) page->RefreshModality();
}

bool SaveMePage::ReviveOpen() const {
    // Once the countdown has hidden b2 no revive is possible; a page built without b2 has no such
    // limit.
    return !busy_ && !watching_ && gameObject()->ActiveInHierarchy() && (!b2 || b2->ActiveSelf());
}

void SaveMePage::OnClickSaveMe() {
    if (!ReviveOpen()) return;
    RaceControls& race = RaceControls::Get();
    engine::Log::Infof("N", race.SaveMeCounter());
    if (race.SaveMeCounter() == 20) race.SetSaveMeCounter(10);
    const int price = CurrentPrice();
    FuelMan* fuel = FuelMan::Instance();
    if (price < 0 || !fuel) return;
    if (fuel->Fuel() < price) {
        // No break to sit through for a revive the tank cannot pay: the shop at once.
        if (UIManager* pages = UIManager::ExistingInstance())
            pages->ShowPurchaseScreen(PopupsMan::kFuelPanel, true);
        return;
    }
    // The countdown waits for the break; a cancelled break gives the offer its buttons back and the
    // countdown goes on from the second it showed.
    watching_ = true;
    SetButtonsInteractable(false);
    StopCoroutine("ReviveCountdown");
    auto watched = [](SaveMePage* self) {
        // OnDisable clears watching_, so a result arriving after the offer was closed changes
        // nothing.
        if (!self || !self->watching_) return;
        // Must be cleared before the reward is handled: onreward_clicksaveme asks ReviveOpen,
        // which refuses while a break is marked as running.
        self->watching_ = false;
        self->onreward_clicksaveme();
        // Paid: the offer closed. Otherwise (the shop opened) it stands as before the break.
        if (!self->busy_) self->ResumeOffer();
    };
    auto cancelled = [](SaveMePage* self) {
        if (!self || !self->watching_) return;
        self->watching_ = false;
        self->ResumeOffer();
    };
    if (slot_ >= 0) {
        // Slot and serial are two ints captured by value; InSlot turns them back into the page, or
        // null if it is gone.
        OrbanoAds::Instance().ShowRewardedVideo(
            [slot = slot_, serial = serial_, watched] { watched(InSlot(slot, serial)); },
            [slot = slot_, serial = serial_, cancelled] { cancelled(InSlot(slot, serial)); });
    } else {
        // Every slot taken: a reference to the page travels with the callbacks instead.
        engine::Ref<SaveMePage> self(this);
        OrbanoAds::Instance().ShowRewardedVideo([self, watched] { watched(self.get()); },
                                                [self, cancelled] { cancelled(self.get()); });
    }
}

void SaveMePage::ResumeOffer() {
    if (!gameObject()->ActiveInHierarchy()) return;
    SetButtonsInteractable(true);
    if (saveMeBtn) saveMeBtn->SetInteractable(!prices_.empty());
    // The counter is not reset: a countdown stopped at 3 goes on from 3, with a full second before
    // it shows 2.
    StartCoroutine(Countdown(), "ReviveCountdown");
}

void SaveMePage::onreward_clicksaveme() {
    if (!ReviveOpen()) return;
    RaceControls& race = RaceControls::Get();
    if (race.SaveMeCounter() == 20) race.SetSaveMeCounter(10);
    const int price = CurrentPrice();
    if (price < 0) return;
    FuelMan* fuel = FuelMan::Instance();
    if (!fuel) return;
    // The fuel is checked again because it may have changed since the button was pressed.
    if (fuel->Fuel() < price) {
        if (UIManager* pages = UIManager::ExistingInstance())
            pages->ShowPurchaseScreen(PopupsMan::kFuelPanel, true);
        return;
    }
    // Set before anything is paid, so a repeated call is refused by ReviveOpen and the price is
    // taken once.
    busy_ = true;
    SetButtonsInteractable(false);
    fuel->AddFuel(-price);
    race.OnSaveMeHelpingHandPressed(kReviveSeconds);
    Close();
}

void SaveMePage::OnClickHome() {
    // A running break blocks Home and Restart too, so the run cannot be left while its revive is
    // still undecided.
    if (busy_ || watching_) return;
    busy_ = true;
    SetButtonsInteractable(false);
    PlayClickSound();
    CustomAnalytics::logLevelStarted("GP_Fail_Home", "");
    MainMenuLink::Get().ResetLoadingBar();
    InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get();
    // The summary takes the race clock before the offer lets it go, so the race stays still.
    if (page) page->OpenRunSummary();
    Close();
    // With no race page there is no summary to open, so the run is left directly.
    if (!page) {
        if (UIManager* pages = UIManager::ExistingInstance()) pages->QuitFromGame();
    }
}

void SaveMePage::OnClickRestart() {
    if (busy_ || watching_) return;
    busy_ = true;
    SetButtonsInteractable(false);
    CustomAnalytics::logLevelStarted("GP_Fail_Restart", "");
    PlayClickSound();
    RaceControls& race = RaceControls::Get();
    // Distance and coins are read before the race is left and a new one started, as those steps
    // may change them.
    PlayerDataPersistant::Instance().CreditRun(race.InterfaceDistance(), race.CoinsCollected());
    if (UIManager* pages = UIManager::ExistingInstance()) {
        pages->QuitFromGame();
        pages->OnClickStartRace();
    }
}

}  // namespace game

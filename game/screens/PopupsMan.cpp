/*
 * Runs the popup panels and the fuel shop over the menu pages. SetPanelActive is the single way
 * in: it fills the shop rows if needed, remembers the focused control and switches on one panel,
 * and ShowMessage builds on it. Purchases and the free pack both end in FuelMan::AddFuel and a top
 * bar refresh. Update hands the remembered focus back once no panel is shown.
 */
#include "game/screens/PopupsMan.h"

#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/PopUp.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/TopBar.h"
#include "game/screens/UIManager.h"
#include "game/services/OrbanoAds.h"
#include "game/track/GameSetup.h"

namespace game {

void PopupsMan::Start() {
    FillFuelRows();
}

int PopupsMan::FreeFuelCount() const {
    GameSetup* setup = GameSetup::Instance();
    // Without a GameSetup the table's own value for row 5, 20 fuel, stands in.
    return setup ? setup->freeFuelCount : fuelQuant[kFreeFuelRow];
}

void PopupsMan::FillFuelRows() {
    // Start and SetPanelActive both call this, whichever comes first. The flag keeps a second call
    // from adding the click listeners again, which would make one click buy twice.
    if (filled_) return;
    filled_ = true;
    // Stops at the shorter of the two lists, so a shop authored with fewer than six rows is filled
    // as far as it goes. Row 0, for example, reads 120 fuel for 10000 coins, and row 5 reads
    // "Watch Video" in place of a price.
    for (size_t i = 0; i < fuelItems.size() && i < fuelQuant.size(); ++i) {
        FuelItem& row = fuelItems[i];
        const bool free = static_cast<int>(i) == kFreeFuelRow;
        if (row.quantity) row.quantity->SetText(std::to_string(free ? FreeFuelCount() : fuelQuant[i]));
        if (row.price) row.price->SetText(free ? std::string("Watch Video") : std::to_string(fuelPrice[i]));
        if (row.icon)
            row.icon->SetColor(free ? freeFuelSp : (i < fuelSp.size() ? fuelSp[i] : row.icon->GetColor()));
        if (!row.buy) continue;
        if (free)
            row.buy->OnClick().AddListener([this] { OnClickFreeFuel(); });
        else
            row.buy->OnClick().AddListener([this, i] { FuelPurchaseClick(static_cast<int>(i)); });
    }
}

void PopupsMan::SetPanelActive(int id) {
    FillFuelRows();
    auto* events = engine::ui::EventSystem::Current();
    // Must run before any panel is switched on. While a panel is already up the remembered control
    // is kept, so going from the shop to a message does not overwrite it.
    if (!AnyPanelShown()) focusBefore_ = events && events->KeysInUse() ? events->Selected() : nullptr;
    gameObject()->SetActive(true);
    bool found = false;
    for (size_t i = 0; i < popups.size(); ++i) {
        if (!popups[i]) continue;
        const bool on = static_cast<int>(i) == id;
        popups[i]->SetActive(on);
        found = found || on;
    }
    if (!found) engine::Log::Warningf("PopupsMan: there is no popup panel ", id);
}

void PopupsMan::Update() {
    engine::ui::Selectable* before = focusBefore_.get();
    if (!before || AnyPanelShown()) return;
    // Cleared before the checks below, so the focus is given back at most once. A control that is
    // disabled or hidden by now is not tried again later.
    focusBefore_ = nullptr;
    auto* events = engine::ui::EventSystem::Current();
    if (events && events->NavigationEnabled() && events->KeysInUse() && before->IsInteractable() &&
        before->gameObject()->ActiveInHierarchy())
        events->SetSelected(before);
}

// Only the panels are switched off; the manager's own object stays as it is.
void PopupsMan::HideAll() {
    for (auto& p : popups)
        if (p) p->SetActive(false);
}

bool PopupsMan::AnyPanelShown() const {
    // A panel may keep its own active flag while the manager's object is off; such a panel does
    // not count as shown.
    if (!gameObject()->ActiveInHierarchy()) return false;
    for (const auto& p : popups)
        if (p && p->ActiveSelf()) return true;
    return false;
}

void PopupsMan::ShowMessage(const std::string& text) {
    SetPanelActive(kMessagePanel);
    if (popups.empty() || !popups[kMessagePanel]) return;
    if (PopUp* pop = popups[kMessagePanel]->GetComponent<PopUp>()) pop->Show(text);
}

void PopupsMan::FuelPurchaseClick(int index) {
    PlayClickSound();
    // The upper bound leaves out the free row, whose table price is 0; that pack is given only
    // through the reward.
    if (index < 0 || index >= kFreeFuelRow) {
        engine::Log::Warningf("PopupsMan: no fuel pack ", index, " for sale");
        return;
    }
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // Index 2, for example, asks 6000 coins for 80 fuel.
    const int price = fuelPrice[static_cast<size_t>(index)];
    if (profile.CanAfford(static_cast<float>(price))) {
        if (FuelMan* fuel = FuelMan::Instance()) fuel->AddFuel(fuelQuant[static_cast<size_t>(index)]);
        profile.BuyItem(price);
    } else {
        // SetPanelActive shows one panel at a time, so this message takes the place of the shop.
        ShowMessage("You need " + std::to_string(price) + " coins for this fuel pack.");
    }
    if (UIManager* pages = UIManager::ExistingInstance())
        if (pages->topBar) pages->topBar->UpdateData();
}

void PopupsMan::OnClickFreeFuel() {
    PlayClickSound();
    // The video ends long after this method has returned, so the callback holds a reference and
    // checks it before using the manager.
    engine::Ref<PopupsMan> self(this);
    OrbanoAds::Instance().ShowRewardedVideo([self] {
        if (self) self->onreward_freefuel();
    });
}

void PopupsMan::onreward_freefuel() {
    // The row promises FreeFuelCount(): that is what the player gets.
    if (FuelMan* fuel = FuelMan::Instance()) fuel->AddFuel(FreeFuelCount());
    if (UIManager* pages = UIManager::ExistingInstance())
        if (pages->topBar) pages->topBar->UpdateData();
}

}  // namespace game

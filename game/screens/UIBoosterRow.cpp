/*
 * Shows one booster and sells it through a BoosterManager. Start connects the button and calls
 * Initialize, which fills in the texts and leaves the choice between mark and button to
 * UpdatePurchaseStatus. BuyClicked goes through that same method after a purchase, so the row
 * follows what the manager reports.
 */
#include "game/screens/UIBoosterRow.h"

#include <string>

#include "engine/core/Log.h"
#include "game/progression/BoosterManager.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/TopBar.h"
#include "game/screens/UIManager.h"

namespace game {

BoosterManager* UIBoosterRow::Boosters() const {
    return boosters_ ? boosters_ : BoosterManager::Instance();
}

void UIBoosterRow::Initialize(int index) {
    // A bad index leaves the row's type and texts as they were.
    if (!BoosterManager::IsValid(index)) {
        engine::Log::Errorf("Pre-race page: there is no booster ", index, " for row ", gameObject()->Name());
        return;
    }
    type = static_cast<BoosterType>(index);
    if (titleTxt) titleTxt->SetText(BoosterManager::Title(index));
    if (descTxt) descTxt->SetText(BoosterManager::Description(index));
    if (ButtonPriceTf) {
        BoosterManager* boosters = Boosters();
        // With no manager the price is taken as 0, and 0 is shown as FREE.
        const int price = boosters ? boosters->Price(type) : 0;
        ButtonPriceTf->SetText(price > 0 ? std::to_string(price) : "FREE");
    }
    UpdatePurchaseStatus();
}

void UIBoosterRow::UpdatePurchaseStatus() {
    BoosterManager* boosters = Boosters();
    const bool equipped = boosters && boosters->IsEquipped(type);
    if (purchasedImg) purchasedImg->SetActive(equipped);
    if (buyBtn) buyBtn->SetActive(!equipped);
}

bool UIBoosterRow::BuyClicked() {
    PlayClickSound();
    BoosterManager* boosters = Boosters();
    if (!boosters) return false;
    const BoosterManager::BuyResult result = boosters->BuyAndEquip(type);
    UIManager* pages = UIManager::ExistingInstance();
    // The bar is updated whatever the result was.
    if (pages && pages->topBar) pages->topBar->UpdateData();
    const std::string_view message = BoosterManager::Message(result);
    if (!message.empty()) {
        if (pages && pages->popupsMan)
            pages->popupsMan->ShowMessage(std::string(message));
        else
            engine::Log::Info(std::string(message));
    }
    UpdatePurchaseStatus();
    return result == BoosterManager::BuyResult::Equipped;
}

void UIBoosterRow::Start() {
    // wired_ keeps a second Start from adding a second listener, which would try to buy twice for
    // one click.
    if (!wired_ && infoBuyBtn) infoBuyBtn->OnClick().AddListener([this] { BuyClicked(); });
    wired_ = true;
    Initialize(static_cast<int>(type));
}

void UIBoosterRow::OnEnable() {
    // The page is set up again each time it opens (a race may have used the boosters).
    if (wired_) Initialize(static_cast<int>(type));
}

}  // namespace game

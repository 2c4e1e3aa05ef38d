/*
 * Picks one control for a page and selects it if it can be used. The search goes from the page's
 * object to its component and on to the button, and a gap on the way gives null, which leaves the
 * present selection alone.
 */
#include "game/screens/PageFocus.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/screens/MapPage.h"
#include "game/screens/UIDailyBonusPage.h"
#include "game/screens/UIGaragePage.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIWorldItem.h"
#include "game/track/GameCore.h"

namespace game {

namespace {
// Lets a control through only if it takes presses and its object and all parents are active; null
// lets the caller try another.
engine::ui::Selectable* Usable(engine::ui::Selectable* s) {
    return s && s->IsInteractable() && s->gameObject()->ActiveInHierarchy() ? s : nullptr;
}
}  // namespace

engine::ui::Selectable* PageDefaultFocus(const UIManager& pages, UIPages page) {
    switch (page) {
        case UIPages::Map: {
            MapPage* map = pages.mapPage ? pages.mapPage->GetComponent<MapPage>() : nullptr;
            const GameCore* core = GameCore::ExistingInstance();
            // Without a game core the card of world 0 is taken.
            UIWorldItem* card = map ? map->Card(core ? core->CurrentWorld() : 0) : nullptr;
            return card ? Usable(card->playBuyBtn.get()) : nullptr;
        }
        case UIPages::Garage: {
            UIGaragePage* garage =
                pages.garagePage ? pages.garagePage->GetComponent<UIGaragePage>() : nullptr;
            if (!garage) return nullptr;
            // Play goes first, and Buy is tried only when Play is hidden or disabled, so ownership
            // needs no test of its own here.
            if (engine::ui::Selectable* play = Usable(garage->playBtn.get())) return play;
            return Usable(garage->purchaseBtn.get());
        }
        case UIPages::BuyBooster:
            return Usable(pages.preRaceFocus.get());
        case UIPages::DailyBonus: {
            UIDailyBonusPage* daily =
                pages.dailyBonusPage ? pages.dailyBonusPage->GetComponent<UIDailyBonusPage>() : nullptr;
            return daily ? Usable(daily->collectBtn.get()) : nullptr;
        }
        // These have no default control.
        case UIPages::TopBar:
        case UIPages::InGame:
            break;
    }
    return nullptr;
}

void FocusPageDefault(const UIManager& pages, UIPages page) {
    auto* events = engine::ui::EventSystem::Current();
    if (!events || !events->NavigationEnabled() || !events->KeysInUse()) return;
    if (engine::ui::Selectable* s = PageDefaultFocus(pages, page)) events->SetSelected(s);
}

}  // namespace game

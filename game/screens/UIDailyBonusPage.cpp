/*
 * Fills the daily bonus tiles and pays out today's prize. Awake collects the tiles and gives them
 * their fixed texts, while Refresh marks them from a fresh DailyBonus on each opening. Update
 * watches the page's shape and calls ApplyLayout when it turns. Collecting goes through
 * DailyItemClicked, which checks again that the bonus is open before paying and leaving the page.
 */
#include "game/screens/UIDailyBonusPage.h"

#include <algorithm>
#include <string>

#include "engine/ui/LayoutGroup.h"
#include "game/progression/DailyBonus.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"

namespace game {

void UIDailyBonusPage::Awake() {
    bonusObj.clear();
    if (bonusItemParent) {
        engine::Transform* t = bonusItemParent->transform();
        // Children without a DailyBonusItem are passed over, so the tiles are numbered without
        // gaps and the first one found is day 1.
        for (int i = 0; i < t->ChildCount(); ++i)
            if (auto* item = t->GetChild(i)->gameObject()->GetComponent<DailyBonusItem>())
                bonusObj.emplace_back(item);
    }
    for (size_t i = 0; i < bonusObj.size(); ++i) {
        // A day with no icon in the list gets a null one.
        std::shared_ptr<engine::ui::Sprite> icon = i < dailyBonusIcons.size() ? dailyBonusIcons[i] : nullptr;
        bonusObj[i]->SetValues("Day" + std::to_string(i + 1),
                               std::to_string(DailyBonus::Prize(static_cast<int>(i))), icon);
    }
    if (collectBtn) {
        // The listener holds a Ref and tests it, so a click that arrives after the page is gone
        // does nothing.
        engine::Ref<UIDailyBonusPage> self(this);
        collectBtn->OnClick().AddListener([self] {
            if (self) self->DailyItemClicked();
        });
    }
}

void UIDailyBonusPage::OnEnable() {
    // Forces a layout at the next Update, even if the orientation has not changed.
    layoutSet_ = false;
    Refresh();
}

void UIDailyBonusPage::Update() {
    if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>()) {
        const engine::Rect r = rt->GetRect();
        const bool portrait = r.height > r.width;
        // The layout is set only on the first pass and when the orientation flips. A square page
        // counts as landscape.
        if (!layoutSet_ || portrait != portrait_) ApplyLayout(portrait);
    }
}

void UIDailyBonusPage::ApplyLayout(bool portrait) {
    layoutSet_ = true;
    portrait_ = portrait;
    if (board) {
        board->SetSizeDelta(portrait ? portraitBoard : landscapeBoard);
        const float s = portrait ? portraitScale : 1.0f;
        board->gameObject()->transform()->SetLocalScale({s, s, 1});
    }
    if (bonusItemParent)
        if (auto* group = bonusItemParent->GetComponent<engine::ui::LayoutGroup>())
            group->SetColumns(portrait ? portraitColumns
                                       : static_cast<int>(std::max<size_t>(bonusObj.size(), 1)));
}

void UIDailyBonusPage::Refresh() {
    DailyBonus bonus;
    const bool open = bonus.IsAvailable();
    currDayIndx = bonus.CurrDayIndx();
    if (title) {
        std::string text = kTitle;
        // kTitle has to keep its "{0}": without it find returns npos and replace throws.
        text.replace(text.find("{0}"), 3, std::to_string(DailyBonus::Prize(currDayIndx)));
        title->SetText(open ? text : std::string(kCollectedTitle));
    }
    for (size_t i = 0; i < bonusObj.size(); ++i) {
        if (!bonusObj[i]) continue;
        const int day = static_cast<int>(i);
        bonusObj[i]->SetBackground(bonusBgSp[0]);
        // With currDayIndx at 2, days 0 and 1 are done while the bonus is open, and day 2 joins
        // them once it is collected.
        bonusObj[i]->SetDone(day < currDayIndx || (!open && day == currDayIndx));
        if (day == currDayIndx) bonusObj[i]->HighlightPrizeDay(bonusBgSp[1]);
    }
    if (collectBtn) collectBtn->SetInteractable(open);
}

void UIDailyBonusPage::DailyItemClicked() {
    PlayClickSound();
    DailyBonus bonus;
    // The bonus may have been collected since the page was drawn, so a stale click only redraws.
    if (!bonus.IsAvailable()) {
        Refresh();
        return;
    }
    bonus.DailyItemClicked();
    if (currDayIndx >= 0 && static_cast<size_t>(currDayIndx) < bonusObj.size() && bonusObj[currDayIndx])
        bonusObj[static_cast<size_t>(currDayIndx)]->SetBackground(bonusBgSp[0]);
    // The page closes: back to the map it lies over.
    if (UIManager* pages = UIManager::ExistingInstance())
        pages->OnClickBackBtn();
    else
        gameObject()->SetActive(false);
}

}  // namespace game

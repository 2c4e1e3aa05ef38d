/*
 * Builds the rank rows once from the rank manager on the same object, then keeps their state and
 * the scroll position in step with the player's profile. Start fills the rows; after that each
 * OnEnable only refreshes them and brings the player's own level into view. Update scrolls while
 * an arrow key is held. Scroll positions run from 1 at the top to 0 at the bottom.
 */
#include "game/screens/RankListPage.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/RankMan.h"

namespace game {

void RankListPage::Start() {
    FillRows();
    Refresh();
    ShowOwnLevel();
}

void RankListPage::OnEnable() {
    // The first enabling comes before Start, when there are no rows yet; Start does the same two
    // steps itself once it has filled them.
    if (!filled_) return;
    Refresh();
    ShowOwnLevel();
}

void RankListPage::FillRows() {
    if (filled_) return;
    // Set before the checks below, so a failed setup is reported once and not tried again at every
    // opening.
    filled_ = true;
    auto* ranks = gameObject()->GetComponent<RankMan>();
    if (!ranks || !rankItemsParent || !rankPrefLeft || !rankPrefRight) {
        engine::Log::Error(
            "Rank list: no rank manager, row templates or place for the rows; the list is empty");
        return;
    }
    // Rank data that is already there is used as it stands; the default table is taken only when
    // none was authored.
    if (ranks->rankItems.empty()) {
        if (ranks->CarUnlockData.empty()) ranks->CarUnlockData = RankMan::DefaultCarRanks();
        ranks->FillData();
    }
    for (size_t i = 0; i < ranks->rankItems.size(); ++i) {
        const RankPrize& prize = ranks->rankItems[i];
        // Even indices take the left template and odd ones the right, so the first row is a left
        // one.
        const engine::Prefab& row = i % 2 == 1 ? *rankPrefRight : *rankPrefLeft;
        engine::GameObject* go = engine::Instantiate(row, rankItemsParent->gameObject()->transform());
        go->SetName("RankRow" + std::to_string(prize.rankNo));
        go->transform()->SetLocalScale({1, 1, 1});
        auto* item = go->GetComponent<UIRankItem>();
        if (!item) {
            engine::Log::Errorf("Rank list: the row template '", row.Name(), "' carries no rank row");
            // The rejected row is destroyed and left out of rankItems, so an index in that list
            // need not match the rank number.
            engine::Object::Destroy(go);
            continue;
        }
        // The prize type serves as an index into the four sprites, so its values must stay within
        // 0..3.
        item->SetValues(prize.rankNo, prize.description, prize.prizeType,
                        prizeSprites[static_cast<size_t>(prize.prizeType)]);
        rankItems.emplace_back(item);
    }
    // The last row has no row after it to be linked to.
    if (!rankItems.empty() && rankItems.back() && rankItems.back()->linkObject)
        rankItems.back()->linkObject->SetActive(false);
}

void RankListPage::Update() {
    auto* events = engine::ui::EventSystem::Current();
    if (!scrollView || rankItems.size() < 2 || !events || !events->NavigationEnabled()) return;
    using engine::Input;
    using engine::KeyCode;
    // Up counts as +1 because position 1 is the top; both keys held together cancel out.
    const int dir = (Input::GetKey(KeyCode::UpArrow) ? 1 : 0) - (Input::GetKey(KeyCode::DownArrow) ? 1 : 0);
    if (dir == 0) return;
    // The list's full travel spans one step fewer than it has rows. With 25 rows a step is 1/24,
    // so at 8 rows a second the whole list passes in about three seconds.
    const float perRow = 1.0f / static_cast<float>(rankItems.size() - 1);
    // Unscaled time keeps the list moving while game time is stopped, and the lower limit gives
    // even a frame of no measured length a step.
    const float dt = std::max(engine::Time::UnscaledDeltaTime(), 1.0f / 60);
    const float v =
        scrollView->VerticalNormalizedPosition() + static_cast<float>(dir) * perRow * keyRowsPerSecond * dt;
    scrollView->StopMovement();
    scrollView->SetVerticalNormalizedPosition(std::clamp(v, 0.0f, 1.0f));
}

// Searches by rank number, not by index, and gives null when no row carries that rank.
UIRankItem* RankListPage::Row(int rank) const {
    for (const auto& r : rankItems)
        if (r && r->rank == rank) return r.get();
    return nullptr;
}

void RankListPage::Refresh() {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // Until a paid level has been stored, the starting level counts as the last one paid.
    const int paid = profile.Store().GetInt(RankMan::kPaidKey, profile.startPlayerLevel);
    for (const auto& r : rankItems)
        if (r)
            r->SetState(UIRankItem::StateOf(r->rank, profile.Rank(), paid, profile.startPlayerLevel),
                        r->rank == profile.Rank());
}

void RankListPage::ShowOwnLevel() {
    if (!scrollView || rankItems.size() < 2) return;
    const int level = PlayerDataPersistant::Instance().Rank();
    // Clamped so that a level outside the list shows its nearest end. With 25 rows, level 1 gives
    // position 1, level 13 gives 1 - 12/24 = 0.5 and level 25 gives 0.
    const float at = static_cast<float>(std::clamp(level - 1, 0, static_cast<int>(rankItems.size()) - 1));
    // Rows are all alike: the own row's share of the list is its place in the view.
    scrollView->StopMovement();
    scrollView->SetVerticalNormalizedPosition(1.0f - at / static_cast<float>(rankItems.size() - 1));
}

}  // namespace game

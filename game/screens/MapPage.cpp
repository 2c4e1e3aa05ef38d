/*
 * Builds the world cards once, then works through a fixed order each frame: settle the layout, aim
 * at the current world, read the keys, move the scroll view one step, offer the daily bonus. The
 * parts meet in glideTo_: ScrollIntoView sets it, GlideScroll works it off over the following
 * frames, and ApplyLayout clears it because the cards have moved. Presses on a card arrive in
 * BtnClickedPlayBuy, which either goes on to the garage or tries a purchase.
 */
#include "game/screens/MapPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/progression/DailyBonus.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/ProgressionHooks.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"

namespace game {

namespace {

// The name itself is the marker: a world called kComingSoon is neither unlocked by level nor sold
// by this page.
bool IsComingSoon(const WorldInfo& w) {
    return w.worldName == UIWorldItem::kComingSoon;
}

}  // namespace

void MapPage::Start() {
    MakeCards();
    if (firstTime) {
        firstTime = false;
        // Shown already (the page manager's first frame) it stays as it is: showing it again would
        // close a message the manager has just opened over it.
        if (UIManager* pages = UIManager::ExistingInstance(); pages && pages->CurrentPage() != UIPages::Map)
            pages->ShowPage(UIPages::Map);
    }
}

void MapPage::OnEnable() {
    // Both jobs are only flagged here. The next Update does them in this order, since ApplyLayout
    // clears the glide target and would drop an aim taken before it.
    layoutSet_ = false;
    showChosen_ = true;
}

void MapPage::MakeCards() {
    if (made_) return;
    // Set before the checks, so a failed attempt is not repeated: a missing template is logged
    // once and the map stays without cards.
    made_ = true;
    if (!worldItemTemplate || !worldItemParent) {
        engine::Log::Error("World map: no card template or no place for the cards; the map shows no worlds");
        return;
    }
    GameSetup* setup = GameSetup::Instance();
    const int count = setup ? setup->WorldCount() : 0;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go =
            engine::Instantiate(*worldItemTemplate, worldItemParent->gameObject()->transform());
        auto* card = go->GetComponent<UIWorldItem>();
        if (!card) {
            engine::Log::Errorf("World map: the card template '", worldItemTemplate->Name(),
                                "' carries no world card; no cards are made");
            // All cards come from the same template, so if one lacks the component the others
            // would too; the half-made object is removed and the loop given up.
            engine::Object::Destroy(go);
            return;
        }
        // Names the tests, the race bot and the scripts press.
        go->SetName("WorldCard" + std::to_string(i));
        if (card->playBuyBtn) card->playBuyBtn->gameObject()->SetName("WorldPlayBtn" + std::to_string(i));
        go->transform()->SetLocalScale({1, 1, 1});
        card->page = this;
        card->myIndex = i;
        worldItemList.emplace_back(card);
        card->SetValues(i, defaultSprite);
    }
    // An earlier layout could not reach these cards, so another is asked for: it sets their rest
    // scale and takes the spacing from the first card's Element_Scale.
    layoutSet_ = false;
}

// Matches the card's own worldId, not its place in the list. Callers must cope with null, which is
// also the answer before the cards are made.
UIWorldItem* MapPage::Card(int worldId) const {
    for (const auto& c : worldItemList)
        if (c && c->worldId == worldId) return c.get();
    return nullptr;
}

// ---- unlocking and buying ---------------------------------------------------------------------------

void MapPage::CheckForWorldUnlocked() {
    GameSetup* setup = GameSetup::Instance();
    if (!setup) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    const int count = setup->WorldCount();
    for (int i = 1; i < count; ++i) {
        const WorldInfo& w = setup->worldInfo[static_cast<size_t>(i)];
        // A world that is not out yet stays shut whatever the level.
        if (IsComingSoon(w) || !profile.IsWorldLocked(i)) continue;
        // Reaching the level exactly is enough: rank 5 opens a world that asks for 5. The card may
        // be null; the profile is updated all the same.
        if (profile.Rank() >= w.xpNeededToUnlock) UnlockWorld(i, Card(i));
    }
}

void MapPage::UnlockWorld(int worldId, UIWorldItem* card) {
    PlayerDataPersistant::Instance().UnlockWorld(worldId);
    if (card) card->UnlockWorld();
    engine::Log::Infof("World map: world ", worldId, " unlocked by level");
}

bool MapPage::unlockWorld(int worldId, int price, UIWorldItem* card) {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // The profile goes first: card and top bar are touched only once BuyWorld has accepted, so a
    // refusal leaves the screen as it was.
    if (!profile.BuyWorld(worldId, price)) return false;
    if (card) card->UnlockWorld();
    hooks::RefreshTopBar();
    engine::Log::Infof("World map: world ", worldId, " bought for ", price, " coins");
    return true;
}

void MapPage::BtnClickedPlayBuy(int worldID) {
    GameSetup* setup = GameSetup::Instance();
    // worldID indexes worldInfo below, so it has to be checked against the count first.
    if (!setup || worldID < 0 || worldID >= setup->WorldCount()) {
        engine::Log::Errorf("World map: no world ", worldID, " to play or buy");
        return;
    }
    const WorldInfo& w = setup->worldInfo[static_cast<size_t>(worldID)];
    if (IsComingSoon(w)) return;
    PlayClickSound();
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    UIManager* pages = UIManager::ExistingInstance();
    if (!profile.IsWorldLocked(worldID)) {
        // The world is set before the page changes, so the garage opens with the choice already
        // made.
        if (GameCore* core = GameCore::ExistingInstance()) core->SetCurrentWorld(worldID);
        if (pages) pages->ShowPage(UIPages::Garage);
        return;
    }
    // Bought: the card opens, and the next press plays it.
    if (unlockWorld(worldID, w.coinsNeededToUnlock, Card(worldID))) return;
    if (pages && pages->popupsMan) pages->popupsMan->ShowMessage(kNotEnoughCoins);
}

void MapPage::enavlefogs() {
    engine::RenderSettings::SetFog(true);
}

// ---- layout -------------------------------------------------------------------------------------------

void MapPage::ApplyLayout(bool portrait) {
    // Recorded before the early returns, so that Update does not call this again every frame when
    // the content or its layout group is missing.
    portrait_ = portrait;
    layoutSet_ = true;
    if (!worldItemParent) return;
    auto* group = worldItemParent->gameObject()->GetComponent<engine::ui::LayoutGroup>();
    if (!group) return;
    engine::ui::RectTransform* content = worldItemParent.get();
    using engine::ui::LayoutGroup;
    // Room for a highlighted card to grow without touching its neighbours or the view's edges.
    const float grow = (worldItemList.empty() ? 1.3f : worldItemList.front()->Element_Scale) - 1;
    if (!portrait) {
        // Growth about the centre falls half on each side. A width of 250 and an Element_Scale of
        // 1.3 give 250 * 0.3 * 0.5 + 30 = 67.5.
        const float side = cardSize.x * grow * 0.5f + 30;
        group->SetDirection(LayoutGroup::Direction::Horizontal);
        group->SetSpacing(landscapeSpacing);
        group->SetPadding(side, side, 0, 0);
        group->SetChildAlignment(engine::ui::TextAnchor::MiddleLeft);
        // Pinned to the left edge over the full height, so the width fitted to the cards extends
        // to the right.
        content->SetAnchors({0, 0}, {0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({0, 0});
        content->SetAnchoredPosition({0, 0});
    } else {
        // Cells the size of an unscaled card: the cards rest at portraitScale about their centres, so
        // the spacing takes what they overhang their cells, plus the gap between resting cards.
        const float s = portraitScale;
        // With the default sizes this is 250 * 0.8 + 90 = 290 across and 340 * 0.8 + 110 = 382
        // down.
        const engine::Vec2 gap{cardSize.x * (s - 1) + portraitSpacing.x,
                               cardSize.y * (s - 1) + portraitSpacing.y};
        // The resting overhang, then the growth of a highlighted card, then a margin. With the
        // defaults and an Element_Scale of 1.3: 136 + 91.8 + 20 = 247.8.
        const float padY = cardSize.y * (s - 1) * 0.5f + cardSize.y * s * grow * 0.5f + 20;
        group->SetDirection(LayoutGroup::Direction::Grid);
        group->SetCellSize(cardSize);
        group->SetColumns(std::max(portraitColumns, 1));
        group->SetSpacing(gap);
        group->SetPadding(0, 0, padY, padY);
        group->SetChildAlignment(engine::ui::TextAnchor::UpperCenter);
        // Pinned to the top edge over the full width, so the fitted height extends downwards.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        content->SetAnchoredPosition({0, 0});
    }
    group->SetFitContent(true);
    if (buttonBar) {
        const float s = portrait ? portraitBarScale : 1.0f;
        buttonBar->gameObject()->transform()->SetLocalScale({s, s, 1});
        buttonBar->SetAnchoredPosition(
            {buttonBar->AnchoredPosition().x, portrait ? portraitBarBottom : landscapeBarBottom});
    }
    if (scrollView) {
        if (auto* view = scrollView->gameObject()->GetComponent<engine::ui::RectTransform>())
            view->Stretch(0, portrait && buttonBar ? portraitViewBottom : landscapeViewBottom, 0, viewTop);
        scrollView->SetHorizontal(!portrait);
        scrollView->SetVertical(portrait);
        // Speed left over from a drag must not carry on into the new arrangement.
        scrollView->StopMovement();
    }
    for (const auto& c : worldItemList)
        if (c) {
            c->restScale = portrait ? portraitScale : 1.0f;
            c->transform()->SetLocalScale({c->restScale, c->restScale, 1});
        }
    // A glide begun under the old arrangement is dropped; Update may set a new target right after
    // this call.
    glideTo_ = nullptr;
}

// ---- keys and scrolling ---------------------------------------------------------------------------------

UIWorldItem* MapPage::FocusedCard() const {
    auto* events = engine::ui::EventSystem::Current();
    engine::ui::Selectable* sel = events ? events->Selected() : nullptr;
    if (!sel) return nullptr;
    for (const auto& c : worldItemList)
        if (c && c->playBuyBtn && c->playBuyBtn.get() == sel) return c.get();
    return nullptr;
}

// Steps from the card remembered on the last frame, not from the present selection, so the result
// is the same whether or not the event system has already moved the focus for this key press.
void MapPage::FollowKeys() {
    auto* events = engine::ui::EventSystem::Current();
    // Over a popup or the rank list the keys belong to what lies on top.
    const UIManager* pages = UIManager::ExistingInstance();
    const bool covered =
        pages && (pages->RankListShown() || (pages->popupsMan && pages->popupsMan->AnyPanelShown()));
    if (!events || !events->NavigationEnabled() || covered) {
        // With nothing remembered, the first frame after the cover is gone takes no step of its
        // own; it notes the focused card afresh and scrolls to it.
        lastFocused_ = nullptr;
        return;
    }
    using engine::Input;
    using engine::KeyCode;
    const int dx =
        (Input::GetKeyDown(KeyCode::RightArrow) ? 1 : 0) - (Input::GetKeyDown(KeyCode::LeftArrow) ? 1 : 0);
    const int dy =
        (Input::GetKeyDown(KeyCode::DownArrow) ? 1 : 0) - (Input::GetKeyDown(KeyCode::UpArrow) ? 1 : 0);
    if (UIWorldItem* before = lastFocused_.get(); before && (dx != 0 || dy != 0)) {
        // Along the row in landscape; through the grid (a row is `columns` cards) in portrait. Up and
        // down leave a landscape row for the buttons around it, as the event system chose.
        const int step = portrait_ ? dx + dy * std::max(portraitColumns, 1) : dy == 0 ? dx : 0;
        // The grid is walked as one flat list. With 2 columns, Down from card 1 tries cards 3, 5
        // and so on, and Left from card 2 goes to card 1 at the end of the row above.
        const int n = static_cast<int>(worldItemList.size());
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (worldItemList[static_cast<size_t>(i)].get() == before) at = i;
        if (step != 0 && at >= 0)
            for (int j = at + step; j >= 0 && j < n; j += step) {
                UIWorldItem* next = worldItemList[static_cast<size_t>(j)].get();
                // A card whose button cannot be pressed is passed over by the same step. If the
                // search runs off the list, the selection stays as it is.
                if (next && next->playBuyBtn && next->playBuyBtn->IsInteractable()) {
                    events->SetSelected(next->playBuyBtn.get());
                    break;
                }
            }
    }
    UIWorldItem* now = FocusedCard();
    // Only a change of focus starts a glide, so the player can drag the focused card out of view
    // without it being pulled back.
    if (now && now != lastFocused_.get()) ScrollIntoView(now);
    lastFocused_ = now;
}

void MapPage::ScrollIntoView(const UIWorldItem* card, bool instantly) {
    glideTo_ = card;
    if (!instantly) return;
    // A scrollGlide of 1 makes a single step cover the whole way, after which GlideScroll clears
    // the target and the loop ends. The cap of eight ends it when GlideScroll returns early and
    // keeps the target, as it does without a scroll view.
    for (int i = 0; i < 8 && glideTo_; ++i) {
        const float keep = scrollGlide;
        scrollGlide = 1;
        GlideScroll();
        scrollGlide = keep;
    }
}

void MapPage::GlideScroll() {
    const UIWorldItem* card = glideTo_.get();
    if (!card || !scrollView) return;
    if (scrollView->Dragging()) {
        glideTo_ = nullptr;  // the finger decides
        return;
    }
    engine::ui::RectTransform* view = scrollView->Viewport();
    engine::ui::RectTransform* content = scrollView->Content();
    auto* rt = card->gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!view || !content || !rt) return;
    const engine::Rect vr = view->ScreenRect(), cr = content->ScreenRect();
    const engine::Vec2 off = rt->ScreenCenter() - view->ScreenCenter();
    const bool across = scrollView->Horizontal();
    const float room = across ? cr.width - vr.width : cr.height - vr.height;
    // There is next to nothing to scroll, and room is a divisor below, so it must not be zero or
    // negative.
    if (room <= 1) {
        glideTo_ = nullptr;
        return;
    }
    const float now =
        across ? scrollView->HorizontalNormalizedPosition() : scrollView->VerticalNormalizedPosition();
    // The card's distance from the middle becomes a share of the scroll range: at 0.25 with a room
    // of 800, a card 200 off gives 0.25 + 200 / 800 = 0.5. The clamp stops at the ends for the
    // outer cards.
    const float target = std::clamp(now + (across ? off.x : off.y) / room, 0.0f, 1.0f);
    // Fits the step to the frame time: with scrollGlide 0.2, a frame of 1/60 s covers 0.2 of the
    // rest and one of 1/30 s covers 1 - 0.8 * 0.8 = 0.36. Shorter frames count as 1/60 s.
    const float k = 1.0f - std::pow(1.0f - std::clamp(scrollGlide, 0.0f, 1.0f),
                                    std::max(engine::Time::UnscaledDeltaTime(), 1.0f / 60) * 60.0f);
    float next = now + (target - now) * k;
    // Each step covers only a share of the rest, so the last half unit on screen is jumped to end
    // the glide.
    if (std::fabs(target - next) * room < 0.5f) {
        next = target;
        glideTo_ = nullptr;
    }
    scrollView->StopMovement();
    if (across)
        scrollView->SetHorizontalNormalizedPosition(next);
    else
        scrollView->SetVerticalNormalizedPosition(next);
}

// ---- the daily bonus ------------------------------------------------------------------------------------

void MapPage::OfferDailyBonus() {
    UIManager* pages = UIManager::ExistingInstance();
    if (!pages || pages->CurrentPage() != UIPages::Map || !pages->dailyBonusPage) return;
    if (pages->popupsMan && pages->popupsMan->AnyPanelShown()) return;
    const int64_t today = DailyBonus::Today();
    if (dailyOfferedDay_ == today) return;
    // Marked before the bonus is looked up, so the question is asked once a day and not every
    // frame. An open popup returns earlier and leaves the day unmarked, so the offer waits until
    // it is closed.
    dailyOfferedDay_ = today;
    if (DailyBonus().IsAvailable()) pages->ShowPage(UIPages::DailyBonus);
}

void MapPage::Update() {
    if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>()) {
        const engine::Rect r = rt->GetRect();
        // A square area counts as landscape.
        const bool portrait = r.height > r.width;
        if (!layoutSet_ || portrait != portrait_) ApplyLayout(portrait);
    }
    // Back on the map, the world played last is in view.
    if (showChosen_ && layoutSet_) {
        // Cleared before the lookup, so a world without a card is not searched for again on each
        // frame.
        showChosen_ = false;
        if (UIWorldItem* chosen = Card(UIWorldItem::getLevels)) ScrollIntoView(chosen);
    }
    // Keys come before the glide, so a newly focused card replaces the target set above and starts
    // moving in the same frame.
    FollowKeys();
    GlideScroll();
    OfferDailyBonus();
}

}  // namespace game

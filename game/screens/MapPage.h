#pragma once
// The world map: one card per world of the configuration, made on the first frame from the card
// template, in a scroll view that the pointer drags, the wheel turns and the keys walk through (the
// card the keys choose glides into view). Landscape screens lay the cards out in one row; portrait
// screens stack them in a grid of bigger cards that scrolls up and down. Each time the map comes up, the
// world played last glides into view.
//
// A world opens when the player's level reaches the level it asks for (CheckForWorldUnlocked, each
// time the map is shown) or when the player buys it with coins; pressing an open world makes it the
// current one and goes on to the garage. A Buy the player cannot pay is told in the message popup
// ("Not enough coins!"); coins and lock stay as they are.
//
// The first time the map is shown on a calendar day whose daily bonus is still to collect, the daily
// bonus page opens over it (once a day: closing it without collecting leaves it to the map's button).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "game/screens/UIWorldItem.h"

namespace game {

class MapPage : public engine::Behaviour {
public:
    static constexpr const char* kNotEnoughCoins = "Not enough coins!";

    // Authored.
    engine::Ref<engine::ui::RectTransform> worldItemParent;  // the scroll view's content
    engine::PrefabPtr worldItemTemplate;
    std::shared_ptr<engine::ui::Sprite> defaultSprite;  // icon of the "Coming Soon!" cards
    engine::Ref<engine::ui::ScrollRect> scrollView;
    // The row of buttons under the cards, if it should grow in portrait (the cards' view then ends
    // higher); without one the view keeps its landscape bottom.
    engine::Ref<engine::ui::RectTransform> buttonBar;
    float portraitBarScale = 1.3f;
    float landscapeBarBottom = 12, portraitBarBottom = 108;  // portrait: above the menu's button
    float landscapeViewBottom = 104, portraitViewBottom = 236, viewTop = 160;
    // Layouts: one row of cards in landscape; in portrait `portraitColumns` columns of cards at
    // `portraitScale`.
    engine::Vec2 cardSize{250, 340};
    float landscapeSpacing = 90;
    int portraitColumns = 2;
    float portraitScale = 1.8f;
    engine::Vec2 portraitSpacing{90, 110};  // between resting cards
    // Share of the way toward a chosen card covered per 1/60 s while it glides into view.
    float scrollGlide = 0.2f;
    bool firstTime = true;

    // Working state.
    std::vector<engine::Ref<UIWorldItem>> worldItemList;

    // Opens every world from index 1 whose level the player has reached (free of charge).
    void CheckForWorldUnlocked();
    // An open world: make it current and go to the garage. A locked one: buy it when the coins
    // suffice (the next press plays it), else say "Not enough coins!".
    void BtnClickedPlayBuy(int worldID);
    void UnlockWorld(int worldId, UIWorldItem* card);
    // Spends `price`, opens the world (one commit, on disk) and refreshes the card and the top bar.
    // False when the coins do not suffice; nothing changes then.
    bool unlockWorld(int worldId, int price, UIWorldItem* card);
    // Switches the scene fog on.
    void enavlefogs();

    UIWorldItem* Card(int worldId) const;
    // The card whose button the keys have chosen, or null.
    UIWorldItem* FocusedCard() const;
    // Moves the scroll view until the card is in the middle of it (as near as the ends allow).
    void ScrollIntoView(const UIWorldItem* card, bool instantly = false);
    bool Portrait() const { return portrait_; }
    // The day whose bonus this map has already opened the page for (-1: none yet).
    int64_t DailyOfferedDay() const { return dailyOfferedDay_; }

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void MakeCards();
    void ApplyLayout(bool portrait);
    // When the keys asked for a neighbour the event system could not reach (a card scrolled out of
    // sight), the neighbouring card is chosen here.
    void FollowKeys();
    void OfferDailyBonus();
    void GlideScroll();

    bool made_ = false;
    bool portrait_ = false;
    bool layoutSet_ = false;
    bool showChosen_ = true;
    int64_t dailyOfferedDay_ = -1;
    engine::Ref<UIWorldItem> lastFocused_;
    engine::Ref<const UIWorldItem> glideTo_;
};

}  // namespace game

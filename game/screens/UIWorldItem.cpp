/*
 * Fills a world card from the configuration, passes its clicks to the map page and animates its
 * size. SetValues chooses between a "Coming Soon!" card and a normal one, and opens the latter
 * through UnlockWorld when the player's data says the world is not locked. Start takes the card's
 * index and hooks up the button; Update then decides each frame whether the card is highlighted
 * and glides its scale accordingly.
 */
#include "game/screens/UIWorldItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/MapPage.h"
#include "game/track/GameSetup.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Replaces the first occurrence only; text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

}  // namespace

void UIWorldItem::SetValues(int id, std::shared_ptr<engine::ui::Sprite> sprite) {
    worldId = id;
    GameSetup* setup = GameSetup::Instance();
    // An unknown id is logged and leaves the widgets as they were, though worldId already holds
    // it.
    if (!setup || id < 0 || id >= setup->WorldCount()) {
        engine::Log::Errorf("World map: card for world ", id, ", which the configuration does not have");
        return;
    }
    const WorldInfo& world = setup->worldInfo[static_cast<size_t>(id)];
    std::shared_ptr<engine::ui::Sprite> icon = engine::ui::Sprite::Find(world.worldIcon);
    // The title alone marks such a world. This branch returns before the lock check, so the card
    // never reaches UnlockWorld from here.
    if (world.worldName == kComingSoon) {
        comingSoon_ = true;
        if (worldTitle) worldTitle->SetText(kComingSoon);
        Show(playText, false);
        if (priceText) priceText->SetText("$$");
        if (playBuyBtn) playBuyBtn->SetInteractable(false);
        if (infoText) infoText->gameObject()->SetActive(false);
        if (starLevelText)
            if (engine::Transform* parent = starLevelText->gameObject()->transform()->Parent())
                parent->gameObject()->SetActive(false);
        if (worldIcon) worldIcon->SetSprite(sprite);
        return;
    }
    comingSoon_ = false;
    if (!icon) {
        engine::Log::Warningf("World map: world ", id, " (", world.worldName, ") names the icon '",
                              world.worldIcon, "', which no picture has; the plain card is shown");
        icon = sprite;
    }
    if (worldIcon) worldIcon->SetSprite(icon);
    if (worldTitle) worldTitle->SetText(world.worldName);
    // With 500 coins and level 3 this reads "Unlocks At Level 3, Buy Now for 500 Coins".
    if (infoText)
        infoText->SetText(Replace(Replace(kUnlockText, "{0}", std::to_string(world.coinsNeededToUnlock)),
                                  "{1}", std::to_string(world.xpNeededToUnlock)));
    if (starLevelText) starLevelText->SetText(std::to_string(world.xpNeededToUnlock));
    if (priceText) priceText->SetText(std::to_string(world.coinsNeededToUnlock));
    if (!PlayerDataPersistant::Instance().IsWorldLocked(id)) UnlockWorld();
}

void UIWorldItem::UnlockWorld() {
    if (priceText) priceText->gameObject()->SetActive(false);
    // "Unlocks At Level 0, Buy Now for 0 Coins" would mean nothing on an open world.
    if (infoText && !comingSoon_) infoText->SetText(kOpenText);
    Show(lockOverlay, false);
    Show(playText, true);
}

// Read from the widgets, not the player's data: a missing PLAY text counts as locked, a missing
// lock overlay as open.
bool UIWorldItem::ShowsUnlocked() const {
    return !comingSoon_ && playText && playText->ActiveSelf() && !(lockOverlay && lockOverlay->ActiveSelf());
}

void UIWorldItem::btnClicked() {
    // Set before the page is called, so code run by that call sees the new choice.
    levelfive = myIndex == 4;
    if (page) page->BtnClickedPlayBuy(myIndex);
    getLevels = myIndex;
}

void UIWorldItem::Start() {
    // The index is the card's place among its siblings, so reordering the cards changes what a
    // click reports.
    myIndex = transform()->GetSiblingIndex();
    if (playBuyBtn && !wired_) {
        wired_ = true;
        engine::Ref<UIWorldItem> self(this);
        playBuyBtn->OnClick().AddListener([self] {
            if (self) self->btnClicked();
        });
    }
}

// Climbs from the topmost object under the pointer to the root, so a hit on the card's own child
// counts as a hit on the card.
bool UIWorldItem::Hovered() const {
    auto* events = engine::ui::EventSystem::Current();
    auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!events || !rt) return false;
    const engine::Vec2 mouse = engine::Input::MousePosition();
    if (!rt->ContainsScreenPoint(mouse)) return false;
    // Only when nothing lies over the card there (a popup, the daily bonus).
    for (engine::GameObject* go = events->RaycastTop(mouse).gameObject; go;
         go = go->transform()->Parent() ? go->transform()->Parent()->gameObject() : nullptr)
        if (go == gameObject()) return true;
    return false;
}

void UIWorldItem::Update() {
    auto* events = engine::ui::EventSystem::Current();
    const bool focused = events && playBuyBtn && events->Selected() == playBuyBtn.get();
    // The keys lead: while they have chosen a card, the pointer resting on another does not count.
    const bool keysOnACard = page && page->FocusedCard();
    trans = !comingSoon_ && (focused || (!keysOnACard && Hovered()));
    const float target = restScale * (trans ? Element_Scale : 1.0f);
    const float rate = std::clamp(trans ? Transition_In : Transition_Out, 0.0f, 1.0f);
    // The same glide at any frame rate (the rate is per 1/60 s); real time, so a paused game works too.
    const float k = 1.0f - std::pow(1.0f - rate, engine::Time::UnscaledDeltaTime() * 60.0f);
    const float now = transform()->LocalScale().x;
    float next = now + (target - now) * k;
    // The glide only ever closes a share of the gap, so the last 0.001 is snapped.
    if (std::fabs(next - target) < 0.001f) next = target;
    transform()->SetLocalScale({next, next, 1});
}

}  // namespace game

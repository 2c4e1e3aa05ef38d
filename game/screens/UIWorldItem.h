#pragma once
// One card of the world map: the world's title, icon, the level and price that unlock it and the
// Play/Buy button. A locked card wears a lock over its icon and shows its price; an open one shows
// PLAY. The card the pointer is over, or the one the keys have chosen, grows toward Element_Scale.
// "Coming Soon!" cards show a world that is not out yet and cannot be pressed.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {

class MapPage;

class UIWorldItem : public engine::Behaviour {
public:
    static constexpr const char* kComingSoon = "Coming Soon!";
    static constexpr const char* kUnlockText = "Unlocks At Level {1}, Buy Now for {0} Coins";
    static constexpr const char* kOpenText = "Unlocked: ready to race!";

    // Authored.
    engine::Ref<engine::GameObject> lockOverlay;
    engine::Ref<engine::GameObject> playText;
    engine::Ref<engine::ui::Text> worldTitle;
    engine::Ref<engine::ui::Button> playBuyBtn;
    engine::Ref<engine::ui::Image> worldIcon;
    engine::Ref<engine::ui::Text> infoText;
    engine::Ref<engine::ui::Text> starLevelText;
    engine::Ref<engine::ui::Text> priceText;
    float Element_Scale = 1.3f;
    // Share of the way to the target scale covered per 1/60 s, growing and shrinking.
    float Transition_In = 0.25f;
    float Transition_Out = 0.25f;

    // Working state.
    bool trans = false;  // highlighted
    int worldId = 0;
    int myIndex = 0;
    // The scale the card rests at (the map's layout sets it: bigger cards in portrait).
    float restScale = 1;
    engine::Ref<MapPage> page;

    // The chosen world is the fifth (index 4); read by the race.
    static inline bool levelfive = false;
    // Index of the chosen world (sent with the analytics events).
    static inline int getLevels = 0;

    // Fills the card for world `id`; `sprite` is the icon of a "Coming Soon!" card.
    void SetValues(int id, std::shared_ptr<engine::ui::Sprite> sprite);
    // Opens the card: no price and no lock, PLAY instead (and the unlock text says it is open).
    void UnlockWorld();
    // The card's button: play or buy this world.
    void btnClicked();
    bool ComingSoon() const { return comingSoon_; }
    // Whether the card shows itself unlocked.
    bool ShowsUnlocked() const;

    void Start() override;
    void Update() override;

private:
    bool Hovered() const;
    bool comingSoon_ = false;
    bool wired_ = false;
};

}  // namespace game

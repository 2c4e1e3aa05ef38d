#pragma once
// The game's own rating panel (what "rate us" opens on this build): five stars, a Submit button and a
// thank-you line. Choosing star i lights stars 1..i+1 and offers Submit; Submit keeps the rating
// (StoreLinks::Rate) and thanks the player. Opening it starts from empty stars.
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

class RatePanel : public engine::Behaviour {
public:
    static constexpr int kStars = 5;

    // Authored.
    std::array<engine::Ref<engine::ui::Button>, kStars> EmptyStars;  // the buttons to choose with
    std::array<engine::Ref<engine::GameObject>, kStars> FilledStars;
    engine::Ref<engine::ui::Button> submitButton;
    engine::Ref<engine::GameObject> ThanksText;
    engine::Ref<engine::ui::Button> closeButton;

    // Working state: the chosen star (0-based), -1 before a choice.
    int chosen = -1;

    // Lights stars 0..i.
    void ActivateStars(int i);
    // Empty stars, no choice.
    void OnReset();
    void Submit();
    void Close();

    void Awake() override;
    void OnDisable() override;
    // Escape (and B on the menus) closes it, through the page manager.
    void OnEnable() override;
};

}  // namespace game

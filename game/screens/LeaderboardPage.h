#pragma once
// The board of the player's best runs: the ten longest distances kept in the profile, best first, with
// the guest's name. It is filled every time it is shown, so a run just finished is on it. Close hides it.
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class LeaderboardPage : public engine::Behaviour {
public:
    static constexpr int kRows = 10;
    static constexpr const char* kEmptyText = "No runs yet: drive one and it will be here.";

    // Authored.
    std::array<engine::Ref<engine::ui::Text>, kRows> rows;  // "1.  Guest  1234 m"
    engine::Ref<engine::ui::Text> emptyText;
    engine::Ref<engine::ui::Button> closeButton;

    // Rows shown now (the board's length).
    int shown = 0;

    void Fill();
    void Close();

    void Awake() override;
    void OnDisable() override;
    // Escape (and B on the menus) closes it, through the page manager.
    void OnEnable() override;
};

}  // namespace game

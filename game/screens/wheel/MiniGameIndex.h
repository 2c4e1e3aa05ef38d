#pragma once
// The way out of the prize wheel scene: the back button, Escape or the pad's B. A key first closes the
// dialog on top (the exchange, the free tries); with none open it leaves. Leaving writes the profile
// to disk before the game's scene is loaded.
//
// It also keeps the keys' focus where a key player can use it: on the first usable button of a
// dialog that opens, and back on `homeFocus` when the dialog closes (a pointer player, who has no
// focus, keeps none).
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"

namespace game {

class MiniGameIndex : public engine::Behaviour {
public:
    // Authored: loads the game's scene (at the world map), and the dialogs a key closes, topmost last.
    std::function<void()> loadScene;
    std::vector<engine::Ref<engine::GameObject>> panels;
    engine::Ref<engine::ui::Selectable> homeFocus;

    // Working state: set once leaving has been asked for (a second press does nothing).
    bool leaving = false;

    void LoadScene();
    void Update() override;

private:
    void KeepFocus();
    engine::Ref<engine::GameObject> focusedPanel_;
};

}  // namespace game

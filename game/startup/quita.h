#pragma once
// The exit question on its own: `onexitbutton` shows `quitpanel`, `yesbutton` quits the game and
// `onno` hides the panel again. The main menu's Escape key asks through it.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

class quita : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::GameObject> quitpanel;
    engine::Ref<engine::ui::Button> qxitbutton;  // optional: a button that asks

    void onexitbutton();
    void yesbutton();
    void onno();

    void Awake() override;
};

}  // namespace game

#pragma once
// "More games": this build opens no store and no browser, so the panel shows the address of the
// maker's page as text for the player to visit. A moment after it opens, the more-apps icon adverts
// are asked for (kept on `icons`, switched on then); Cancel hides the panel and them.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class MoreAppsPanel : public engine::Behaviour {
public:
    static constexpr float kIconsAfter = 1.1f;

    // Authored.
    engine::Ref<engine::ui::Text> addressText;
    engine::Ref<engine::GameObject> icons;  // carries the more-apps icon adverts
    engine::Ref<engine::ui::Button> cancelButton;

    // Working state.
    float iconsIn = -1;

    void Cancel();

    void Awake() override;
    // Escape (and B on the menus) closes it as Cancel does, through the page manager.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace game

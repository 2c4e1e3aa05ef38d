#pragma once
// The main scene's start-up holder: the menu's loading layer and main canvas (hidden together once
// Play's bar is full, uncovering the world map), and the "MENU" button that leads from the map back to
// the main menu. It shows that button only while the map is the page in front.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class MainLoadScript : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::GameObject> MainCanvas;
    engine::Ref<engine::ui::Text> ReviveCountText;
    engine::Ref<engine::GameObject> b2;
    engine::Ref<engine::GameObject> hit;
    engine::Ref<engine::GameObject> BackButton;

    // The running instance (set on its first frame), and the revive countdown's count.
    static inline engine::Ref<MainLoadScript> MainLoadScript_ins;
    static inline int reviveCounter = 0;

    // Working state: the back button is wanted (after Play); it shows while the map is in front.
    bool backWanted = false;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game

#pragma once
// The consent screen, the first scene of a launch. On the very first launch it asks whether the
// player accepts personalised adverts and analytics (a tick box and OK); once the answer is known
// (given now or on an earlier launch) it shows the game's splash picture, asks for the large banner
// in the top-left corner, and after `handOverSeconds` (any key, click or tap ends the wait sooner)
// loads the scene at `nextSceneIndex`.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace game {

class AdsConsentFirstController : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::GameObject> consentPanel;  // the question, shown on the first launch only
    engine::Ref<engine::ui::Toggle> tickBox;       // what OK stores
    engine::Ref<engine::ui::Button> okButton;
    engine::Ref<engine::GameObject> userSplash;  // the splash picture shown while handing over
    float handOverSeconds = 6.0f;
    int nextSceneIndex = 1;

    // Working state.
    bool asked = false;       // the question was shown on this launch
    bool goingOn = false;     // the hand-over wait runs
    bool sceneAsked = false;  // the next scene was asked for

    // OK: stores exactly what the tick box shows, then goes on.
    void OnOk();

    void Awake() override;
    void Start() override;

private:
    void GoOn();
    engine::Routine HandOver();
};

}  // namespace game

#pragma once
// The dialog that opens when a try is asked for with none left: after a video, its button gives a
// fresh set of tries (logged as the analytics event "Spin" / "GetFreeTurn").
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace game {

class FortuneWheelManager;

class GetFreeTurn : public engine::Behaviour {
public:
    // The dialog is open (a finished video unlocks its button).
    static inline bool IsGetFreeTurn = false;

    // Authored.
    engine::Ref<FortuneWheelManager> fortuneWheelManager;
    engine::Ref<engine::ui::Button> FreeTurnButton;

    // The button: the tries back, once per video.
    void TakeFreeTurns();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

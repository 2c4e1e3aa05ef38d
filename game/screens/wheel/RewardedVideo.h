#pragma once
// The "watch a video" buttons of the prize wheel's dialogs. A video watched to the end switches the
// dialog's reward button on: the exchange's while the exchange dialog is open, the free tries' while
// that dialog is open. A video left early switches nothing on.
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace game {

class RewardedVideo : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Button> ExchnageCoinsButton;
    engine::Ref<engine::ui::Button> FreeTurnButton;
    // Which reward the last finished video unlocked: 1 the exchange, 2 the free tries (0 none yet).
    static inline int RewardNo = 0;

    // Plays the video (the reward break) and, once it has been watched, unlocks the open dialog's button.
    void Watch();
    // What a finished video does.
    void Rewarded();
};

}  // namespace game

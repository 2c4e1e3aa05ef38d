#pragma once
// The pause popup over the race: while shown it holds the race clock (time scale 0). Resume goes back
// to the race, Home leaves it and Restart leaves it and starts a new one at once; neither credits the
// run. Escape (the pad's Start or B) resumes.
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace game {

class UIPausePopup : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Button> resumeBtn;
    engine::Ref<engine::ui::Button> homeBtn;
    engine::Ref<engine::ui::Button> restartBtn;

    void OnClickResume();
    void OnClickHome();
    void OnClickRestart();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool holdsClock_ = false;
    bool busy_ = false;
};

}  // namespace game

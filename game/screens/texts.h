#pragma once
// The run summary: the distance, the coins and their total. Collect credits the run to the profile and
// leaves the race three seconds later; Double is a reward break, and watched to the end it doubles the
// distance, the coins and the score before collecting (cancelled, the summary stands as it was). The
// buttons are switched off as soon as one is pressed, so a run is credited once. The race stays held
// while the summary is shown.
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class texts : public engine::Behaviour {
public:
    static inline engine::Ref<texts> text_ins;
    static constexpr float kLeaveDelay = 3;

    // Authored.
    engine::Ref<engine::ui::Text> score;
    engine::Ref<engine::ui::Text> distance;
    engine::Ref<engine::ui::Text> coins;
    engine::Ref<engine::GameObject> congrats;
    std::array<engine::Ref<engine::GameObject>, 5> b;  // b1 .. b5: the controls shown before a choice
    engine::Ref<engine::ui::Button> collectBtn;
    engine::Ref<engine::ui::Button> doubleBtn;

    // Working state.
    int score1 = 0;

    void FillLabels();
    // Collect.
    void textsupdate1();
    // The Double button: a reward break, then the double.
    void OnClickDouble();
    // Double, then collect.
    void onupgrade_ondoublescore();
    bool Credited() const { return credited_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool holdsClock_ = false;
    bool credited_ = false;
    bool watching_ = false;
    void SetButtonsInteractable(bool on);
};

}  // namespace game

#pragma once
// The "Reward break": what a rewarded video is in this game. A dialog on its own canvas, built by
// code, with a bar that fills over 5 s of real time (it keeps running while the race is paused, as
// it is during the revive offer) and a Cancel button. When the bar is full the dialog closes and
// reports a finished break; Cancel (or Escape) closes it and reports none. The reward itself is the
// caller's business: it runs only on a finished break.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

class RewardBreak : public engine::Behaviour {
public:
    static constexpr float kDuration = 5.0f;
    static constexpr const char* kTitle = "Reward break";
    static constexpr const char* kHint = "Your reward comes when the bar is full";

    using Done = std::function<void(bool finished)>;
    // Builds and shows the dialog; `done` runs exactly once, when it closes. While one break is
    // open, a second request is refused (its `done` runs at once with false).
    static RewardBreak* Open(Done done);
    // The break on screen, if any.
    static RewardBreak* Current();
    // When set, every break finishes as it opens: `done` runs with true before Open returns and no
    // dialog is made (the bot's runs and tests use it).
    static inline bool finishAtOnce = false;

    // Working state.
    float elapsed = 0;

    // Ends the break now as watched to the end.
    void FinishNow() { Close(true); }
    void Cancel() { Close(false); }
    float Progress() const { return elapsed / kDuration; }

    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void Close(bool finished);
    Done done_;
    bool closed_ = false;
    engine::Ref<engine::ui::Slider> bar_;
};

}  // namespace game

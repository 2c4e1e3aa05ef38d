/*
 * Runs one timed dialog at a time: Open builds it and registers it as the current one, Update adds
 * real time until the bar is full, and each way out ends in Close, which reports to the caller
 * once. The caller's callback moves from Open into the dialog and out again in Close. The static
 * `finishAtOnce` cuts the wait short both before a dialog is made and while one is open.
 */
#include "game/services/RewardBreak.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"

namespace game {

namespace {
// Above every page and popup.
constexpr int kSortingOrder = 1000;
engine::Ref<RewardBreak> current;
}  // namespace

RewardBreak* RewardBreak::Open(Done done) {
    // Tested before `current`, so in this mode a request succeeds even while a dialog is open. The
    // null return then means that no dialog was made, not that the break failed.
    if (finishAtOnce) {
        engine::Log::Info("Ads: reward break finished at once");
        if (done) done(true);
        return nullptr;
    }
    if (current) {
        engine::Log::Warning("Ads: a reward break is already on screen; the new one is refused");
        if (done) done(false);
        return nullptr;
    }
    auto* canvas = engine::ui::CreateCanvas(kTitle, kSortingOrder);
    auto* rb = canvas->gameObject()->AddComponent<RewardBreak>();
    rb->done_ = std::move(done);
    rb->Build();
    current = rb;
    return rb;
}

RewardBreak* RewardBreak::Current() {
    return current.get();
}

void RewardBreak::Build() {
    using namespace engine::ui;
    auto* root = gameObject();
    auto* shade = CreateImage(root, "Shade", engine::Color{0, 0, 0, 0.6f});
    shade->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                              {4000, 4000});
    auto* panel = CreateImage(root, "Panel", engine::Color{0.12f, 0.14f, 0.2f, 1});
    panel->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 300});
    auto* title = CreateText(panel->gameObject(), "Title", kTitle, 40);
    title->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {500, 60});
    auto* hint = CreateText(panel->gameObject(), "Hint", kHint, 22);
    hint->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 42}, {500, 34});
    auto* bar = CreateSlider(panel->gameObject(), "Bar", 0, 1, 0);
    bar->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 28});
    bar->SetInteractable(false);
    bar_ = bar;
    auto* cancel = CreateButton(panel->gameObject(), "Cancel", "Cancel");
    cancel->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90},
                                                               {200, 60});
    cancel->OnClick().AddListener([this] { Cancel(); });
    // Keys and pads land on Cancel: nothing behind the dialog can be pressed while it shows.
    if (auto* events = engine::ui::EventSystem::Current())
        if (events->NavigationEnabled()) events->SetSelected(cancel);
}

void RewardBreak::Update() {
    if (closed_) return;
    if (finishAtOnce) {
        FinishNow();
        return;
    }
    // Escape (the pad's Back) is the Cancel of the dialog in front.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Cancel();
        return;
    }
    elapsed += engine::Time::UnscaledDeltaTime();
    // The last frame can overshoot: 5.1 s gives 5.1 / 5 = 1.02, which is shown as 1.
    if (bar_) bar_->SetValueWithoutNotify(Progress() < 1 ? Progress() : 1);
    if (elapsed >= kDuration) FinishNow();
}

void RewardBreak::Close(bool finished) {
    if (closed_) return;
    // Set before Destroy, so that an OnDestroy that follows finds the break closed and does not
    // report a second time.
    closed_ = true;
    // Cleared before the callback runs, so the callback can open another break without being
    // refused.
    if (current.get() == this) current.reset();
    // Held in a local, so the call at the end does not rely on a member after Destroy.
    auto done = std::move(done_);
    done_ = nullptr;
    engine::Object::Destroy(gameObject());
    if (done) done(finished);
}

void RewardBreak::OnDestroy() {
    // Torn down with its scene before it closed: nothing was watched.
    if (!closed_) Close(false);
}

}  // namespace game

/*
 * Keeps the list of clocks and lets an engine subsystem advance them once a frame. Application
 * pause and focus changes become Pause and Resume calls on the master clock. The master, when it
 * really stops or restarts, calls back into OnGamePaused or OnGameResumed, which broadcast to the
 * level.
 */
#include "game/core/TimeManager.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Scene.h"
#include "game/core/LevelHub.h"
#include "game/core/messages/TrackMessages.h"

namespace game {
namespace {

// Advances the time sources in the time phase: after the frame's delta, before anything reads them.
class TimeSourceTicker final : public engine::Subsystem {
public:
    const char* SubsystemName() const override { return "TimeSources"; }
    engine::FramePhase Phase() const override { return engine::FramePhase::Time; }
    void RunFrame() override {
        TimeManager* tm = manager.get();
        if (tm && tm->IsActiveAndEnabled()) tm->AdvanceSources();
    }
    // The ticker belongs to the engine and may outlast the manager; once the manager is destroyed
    // this reads as null and RunFrame does nothing.
    engine::Ref<TimeManager> manager;
};

void BroadcastToLevel(const engine::MessageId& message) {
    LevelHub* level = LevelHub::Find();
    if (!level) return;
    engine::BroadcastMessage(level->LevelRootObject(), message, {},
                             engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace

void TimeManager::Awake() {
    appIsPaused = false;
    appIsFocused = true;
    masterSource = std::make_shared<Korvex::TimeSource>();
    // Starts from an empty list, so the master is the first source to be advanced.
    sources.clear();
    sources.push_back(masterSource);
    if (!transform()->Parent()) engine::DontDestroyOnLoad(gameObject());
    if (engine::Engine* e = engine::Engine::Current()) {
        auto* ticker = e->GetSubsystem<TimeSourceTicker>();
        // One ticker per engine: a later manager takes over the existing one, since a second
        // ticker would be a second advance per frame.
        if (!ticker) ticker = e->AddSubsystem(std::make_unique<TimeSourceTicker>());
        ticker->manager = this;
    }
}

void TimeManager::AddSource(std::shared_ptr<Korvex::TimeSource> source) {
    // Duplicates are kept: a source added twice is updated twice a frame and needs two
    // RemoveSource calls.
    if (source) sources.push_back(std::move(source));
}

void TimeManager::RemoveSource(const Korvex::TimeSource* source) {
    auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.get() == source; });
    if (it != sources.end()) sources.erase(it);
}

void TimeManager::AdvanceSources() {
    // Index loop: a source's hooks may register another source.
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->Update();
}

void TimeManager::OnGamePaused() {
    BroadcastToLevel(msg::OnPause);
}

void TimeManager::OnGameResumed() {
    BroadcastToLevel(msg::OnResume);
}

void TimeManager::OnApplicationPause(bool paused) {
    bool was = appIsPaused;
    appIsPaused = paused;
    if (!masterSource) return;
    // Acts on changes only. Pauses are counted, so a repeated notification would otherwise need an
    // extra Resume.
    if (!was && paused)
        masterSource->Pause();
    else if (was && !paused)
        masterSource->Resume();
}

void TimeManager::OnApplicationFocus(bool focused) {
    // Returns before the flag is stored, so AppIsFocused() keeps its earlier value when focus is
    // not managed.
    if (engine::Application::RunInBackground() || !manageFocus ||
        engine::Application::Platform() == engine::Application::RuntimePlatform::Android)
        return;
    bool was = appIsFocused;
    appIsFocused = focused;
    if (!masterSource) return;
    // Stacks with application pause: losing both brings the master's counter to 2, and it runs
    // again only after both return.
    if (was && !focused)
        masterSource->Pause();
    else if (!was && focused)
        masterSource->Resume();
}

}  // namespace game

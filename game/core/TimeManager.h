#pragma once
// Owns the game's master clock and every other registered time source, advances them once per frame
// (in the frame's time phase: after the frame's delta is set, before UI events and every update, so
// every reader sees the same delta), and turns application pause
// and, where it applies, loss of focus into a pause of the master. It survives scene loads.
#include <memory>
#include <vector>

#include "game/core/Singleton.h"
#include "game/core/TimeSource.h"

namespace game {

class TimeManager : public Singleton<TimeManager> {
public:
    // Whether losing focus pauses the master (never on Android, never when running in the background).
    bool manageFocus = true;

    const std::shared_ptr<Korvex::TimeSource>& MasterSource() const { return masterSource; }
    void AddSource(std::shared_ptr<Korvex::TimeSource> source);
    void RemoveSource(const Korvex::TimeSource* source);
    const std::vector<std::shared_ptr<Korvex::TimeSource>>& Sources() const { return sources; }

    // "OnPause" / "OnResume" to the level root and everything below it, when there is a level root.
    static void OnGamePaused();
    static void OnGameResumed();

    // Advances every source once, in registration order. The engine calls it in each frame's time phase.
    void AdvanceSources();

    bool AppIsPaused() const { return appIsPaused; }
    bool AppIsFocused() const { return appIsFocused; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    bool appIsPaused = false;
    bool appIsFocused = true;
    std::shared_ptr<Korvex::TimeSource> masterSource;
    std::vector<std::shared_ptr<Korvex::TimeSource>> sources;
};

}  // namespace game

/*
 * Derives each clock from real time minus the time spent paused. Only the outermost Pause and the
 * matching last Resume do any work; the master also drives the engine's time scale.
 */
#include "game/core/TimeSource.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/core/TimeManager.h"

namespace Korvex {
namespace {
double Now() {
    return engine::Time::RealtimeSinceStartup();
}
}  // namespace

bool TimeSource::IsMaster() const {
    // ExistingInstance, so that a mere query never creates a manager.
    game::TimeManager* tm = game::TimeManager::ExistingInstance();
    return tm && tm->MasterSource().get() == this;
}

void TimeSource::SetTimeMultiplier(float v) {
    timeMultiplier = std::max(0.0f, v);
    if (!IsPaused() && IsMaster()) engine::Time::SetTimeScale(timeMultiplier);
}

void TimeSource::Pause() {
    // The counter is still 0 while the pause handlers run; lockPause makes a nested Pause from
    // them only count.
    if (pauseCounter != 0 || lockPause) {
        ++pauseCounter;
        return;
    }
    lockPause = true;
    lastPauseTime = Now();
    if (IsMaster()) {
        engine::Time::SetTimeScale(0.0f);
        game::TimeManager::OnGamePaused();
    }
    OnPause();
    ++pauseCounter;
    lockPause = false;
}

void TimeSource::Resume() {
    --pauseCounter;
    if (pauseCounter != 0) return;
    // Paused from 10 to 14 adds 4, so at 14.1 Update sees 10.1 and no jump.
    totalPauseTime += Now() - lastPauseTime;
    if (IsMaster()) {
        engine::Time::SetTimeScale(timeMultiplier);
        game::TimeManager::OnGameResumed();
    }
    OnResume();
}

void TimeSource::Reset() {
    double now = Now();
    lastPauseTime = now;
    totalPauseTime = 0;
    realTime = now;
    totalTime = 0;
    deltaTime = 0;
    timeMultiplier = 1;
}

void TimeSource::Update() {
    if (IsPaused()) return;
    double previous = realTime;
    realTime = Now() - totalPauseTime;
    // The cap comes before the multiplier: a 0.5 s hitch at multiplier 2 yields 2/12 s, and the
    // excess is dropped.
    deltaTime = static_cast<float>(std::min<double>(maxDeltaTime, realTime - previous)) * timeMultiplier;
    totalTime += deltaTime;
}

}  // namespace Korvex

#pragma once
// The race's master clock as the car's components read it (pausable; it stands still while the game is
// paused or the revive offer is open).
#include "game/core/TimeManager.h"

namespace game::carclock {

inline Korvex::TimeSource* Master() {
    TimeManager* tm = TimeManager::Instance();
    return tm ? tm->MasterSource().get() : nullptr;
}
inline float Now() {
    Korvex::TimeSource* m = Master();
    return m ? m->TotalTime() : 0.0f;
}
inline float FrameTime() {
    Korvex::TimeSource* m = Master();
    return m ? m->DeltaTime() : 0.0f;
}
inline bool Paused() {
    Korvex::TimeSource* m = Master();
    return m && m->IsPaused();
}

}  // namespace game::carclock

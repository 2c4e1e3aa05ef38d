#include "game/track/TrackWorld.h"

#include "engine/time/Time.h"
#include "game/core/TimeManager.h"

namespace game {

const WorldTrackSettings* CurrentWorldTrackSettings() { return nullptr; }

engine::PrefabPtr DefaultEndlessBlock() { return nullptr; }

double MasterTotalTime() {
    if (TimeManager* tm = TimeManager::Instance())
        if (const auto& master = tm->MasterSource()) return master->TotalTime();
    return engine::Time::ElapsedTime();
}

void InstallWorldSky() {
    // The sky material and the environment lighting belong to the renderer's environment.
}

}  // namespace game

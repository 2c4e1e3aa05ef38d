#include "game/track/TrackWorld.h"

#include "engine/time/Time.h"

namespace game {

const WorldTrackSettings* CurrentWorldTrackSettings() { return nullptr; }

engine::PrefabPtr DefaultEndlessBlock() { return nullptr; }

double MasterTotalTime() { return engine::Time::ElapsedTime(); }

void InstallWorldSky() {
    // The sky material and the environment lighting belong to the renderer's environment.
}

}  // namespace game

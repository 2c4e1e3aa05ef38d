#pragma once
// Where the track takes what belongs to the current world and the race: the world's generation
// settings, the default block, the race's master clock and the world's sky.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Material.h"

#include "engine/scene/Prefab.h"
#include "game/track/GameSetup.h"
#include "game/track/TrackTypes.h"

namespace game {

using WorldTrackSettings = GameSetup::TrackData;

// The current world's track settings, or none when there is no configuration.
const WorldTrackSettings* CurrentWorldTrackSettings();
// The block put in the first slot of the first ambient when that slot is empty.
engine::PrefabPtr DefaultEndlessBlock();
// Total time of the race's master clock, in seconds.
double MasterTotalTime();
// Installs the current world's sky (its skyboxMat, resolved by the content) and refreshes the
// environment lighting.
void InstallWorldSky();
// Turns a world's sky material name into the material (set by the content that owns the looks).
using SkyMaterialResolver = std::function<engine::MaterialPtr(const std::string& skyboxMat, int worldIndex)>;
void SetSkyMaterialResolver(SkyMaterialResolver resolver);

}  // namespace game

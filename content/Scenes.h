#pragma once
// The game's scenes, built by code.
namespace content {

inline constexpr const char* kMainSceneName = "MainNGameplay";

// `demoDrive`: the main scene carries the attract drive (with the road of a race: traffic, pickups);
// `world`: the world it starts in.
void RegisterScenes(bool demoDrive, int world = 0);

}  // namespace content

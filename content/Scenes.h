#pragma once
// The game's scenes, built by code.
#include <string>

namespace content {

inline constexpr const char* kMainSceneName = "MainNGameplay";

// `demoDrive`: the main scene carries the attract drive (with the road of a race: traffic, pickups);
// `world`: the world it starts in; `withPages`: the game's pages (else, with a race, a stand-in for
// them); `previewPage`: the page the pages show once the scene runs (empty: the map, as a player
// starts).
void RegisterScenes(bool demoDrive, int world = 0, const std::string& previewPage = {},
                    bool withPages = false);

}  // namespace content

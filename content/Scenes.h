#pragma once
// The game's scenes, built by code.
#include <string>

namespace content {

inline constexpr const char* kMainSceneName = "MainNGameplay";
// The prize wheel's scene of its own (a mini-game between races).
inline constexpr const char* kPrizeWheelSceneName = "PrizeWheel";

// `demoDrive`: the main scene carries the attract drive (with the road of a race: traffic, pickups);
// `world`: the world it starts in; `withPages`: the game's pages (else, with a race, a stand-in for
// them); `previewPage`: the page the pages show once the scene runs (empty: the map, as a player
// starts).
void RegisterScenes(bool demoDrive, int world = 0, const std::string& previewPage = {},
                    bool withPages = false);

// Goes back from a scene between races (the prize wheel) to the game, opening on the world map.
void LoadMainSceneAtMap();
// Opens the prize wheel's scene.
void OpenPrizeWheel();

}  // namespace content

#pragma once
// The game's scenes, built by code.
#include <string>

namespace content {

// The game's own scene: the race, the pages and the main menu. A launch through the start-up scenes
// (content/BootScenes.h) reaches it after the splash and the loading bar.
inline constexpr const char* kMainSceneName = "Main";
// The prize wheel's scene of its own (a mini-game between races).
inline constexpr const char* kPrizeWheelSceneName = "PrizeWheel";

// `demoDrive`: the main scene carries the attract drive (with the road of a race: traffic, pickups);
// `world`: the world it starts in; `withPages`: the game's pages (else, with a race, a stand-in for
// them); `previewPage`: the page the pages show once the scene runs (empty: the map, as a player
// starts); `boot`: the launch runs through the start-up scenes and the main scene opens on the main
// menu (otherwise it opens at the map, the menu waiting behind the map's MENU button).
void RegisterScenes(bool demoDrive, int world = 0, const std::string& previewPage = {},
                    bool withPages = false, bool boot = false);

// Goes back from a scene between races (the prize wheel) to the game, opening on the world map without
// the main menu in front.
void LoadMainSceneAtMap();
// Opens the prize wheel's scene.
void OpenPrizeWheel();

}  // namespace content

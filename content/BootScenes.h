#pragma once
// The start-up scenes, in the order a launch runs them: the consent screen (the question on the first
// launch only, then the game's splash picture for a few seconds), the splash, and the loading bar that
// brings in the game's main scene (content::kMainSceneName), where the main menu waits.
namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kConsentSceneName = "AdsConsent";
inline constexpr const char* kSplashSceneName = "Splash";
// The loading scene between the splash and the game.
inline constexpr const char* kLoadingSceneName = "MainNGameplay";

// Registers the three scenes (call before the main scene, so that they open the build list).
void RegisterBootScenes();

// Goes through the start-up screens as a player in a hurry does, between frames of the running engine:
// OK on the consent question (the box as it is), a key for each wait, the main menu's Play and a key for
// its bar. True once the world map is in front (within `maxFrames`); false, with an error in the log
// naming the screen it stopped at, otherwise. For the bot and scripted journeys.
bool PassStartupScreens(int maxFrames = 600);

// The game's splash picture (its name over a stretch of road) on a full-screen layer under `parent`.
engine::GameObject* BuildSplashPicture(engine::GameObject* parent, const char* name);

}  // namespace content

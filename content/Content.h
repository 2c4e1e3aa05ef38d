#pragma once
// What the content library gives the executable: the platform for the run, every prefab and scene,
// and the name of the scene to start in.
#include <string>

namespace engine {
class Engine;
}

namespace content {

struct BootInfo {
    bool headless = true;
    bool demo = false;
    bool bot = false;
    std::string screenshotPath;
    int previewWorld = 0;     // world of the art preview scene
    int world = 0;            // world the main scene starts in
    int previewCar = 0;       // 1..9: the vehicle preview shows that player car
    int previewTraffic = -1;  // 0..12: the vehicle preview shows that traffic model
    bool previewKit = false;  // the vehicle preview shows the whole road kit
    bool previewLights = false;
    int msaa = 4;  // anti-aliasing samples asked of the window (0: none)
};

// The boot settings of this run, as InstallPlatform received them (scene builders read them: the
// demo drive, the bot).
const BootInfo& Boot();

// Adds the platform (window or none) and the subsystems (physics, renderer, audio, input) to the engine.
bool InstallPlatform(engine::Engine& engine, const BootInfo& boot);
// Registers layers, tags, prefabs and scenes. Safe to call more than once.
void RegisterContent();
std::string FirstSceneName(const BootInfo& boot);
// After the last frame of a run (screenshots, final figures).
void AfterRun(engine::Engine& engine);

}  // namespace content

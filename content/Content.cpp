#include "content/Content.h"

#include <filesystem>

#include "content/Layers.h"
#include "content/Scenes.h"
#include "content/WorldPrefabs.h"
#include "content/audio/Sounds.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Physics.h"

namespace content {
namespace {

// The data files: next to the executable when installed, else the source tree's content folder.
std::string FindResources() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string exeDir = engine::Application::ExecutableDirectory();
    if (!exeDir.empty()) {
        fs::path installed = fs::path(exeDir) / "content";
        if (fs::exists(installed / "GameSetup.json", ec)) return installed.string();
    }
    return LANESHIFT_CONTENT_DIR;
}

}  // namespace

bool InstallPlatform(engine::Engine& engine, const BootInfo& boot) {
    // Headless: no window, no sound device. The windowed platform comes with the renderer.
    // Rigid-body physics runs the same way headless and windowed.
    engine::InstallPhysics(engine);
    // Sound: the device when windowed (silently the null backend when there is none), null headless.
    engine::AudioSystem::Install(engine, boot.headless);
    return true;
}

void RegisterContent() {
    if (engine::Application::ResourcesPath().empty()) engine::Application::SetResourcesPath(FindResources());
    RegisterLayers();
    // Sound effects now, the music on a worker (the menu theme is waited for when the scene is built).
    RegisterSounds();
    RegisterWorldPrefabs();
    RegisterScenes();
}

std::string FirstSceneName(const BootInfo& boot) {
    (void)boot;
    return kMainSceneName;
}

void AfterRun(engine::Engine& engine) {
    (void)engine;
}

}  // namespace content

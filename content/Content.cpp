#include "content/Content.h"

#include <filesystem>

#include "content/Layers.h"
#include "content/Scenes.h"
#include "content/WorldPrefabs.h"
#include "engine/app/Engine.h"
#include "engine/input/InputSubsystem.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSubsystem.h"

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
    (void)boot;
    // Input first: the UI routes this frame's pointers right after they are latched.
    engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    engine.AddSubsystem(std::make_unique<engine::ui::UiSubsystem>());
    // Rigid-body physics runs the same way headless and windowed.
    engine::InstallPhysics(engine);
    return true;
}

void RegisterContent() {
    if (engine::Application::ResourcesPath().empty()) engine::Application::SetResourcesPath(FindResources());
    RegisterLayers();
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

#include "content/Content.h"

#include "content/Layers.h"
#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"

namespace content {

bool InstallPlatform(engine::Engine& engine, const BootInfo& boot) {
    // Headless: no window, no sound device. The windowed platform comes with the renderer.
    (void)boot;
    // Rigid-body physics runs the same way headless and windowed.
    engine::InstallPhysics(engine);
    return true;
}

void RegisterContent() {
    RegisterLayers();
    RegisterScenes();
}

std::string FirstSceneName(const BootInfo& boot) {
    (void)boot;
    return kMainSceneName;
}

void AfterRun(engine::Engine& engine) { (void)engine; }

}  // namespace content

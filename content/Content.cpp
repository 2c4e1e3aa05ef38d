#include "content/Content.h"

#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/UiSubsystem.h"

namespace content {

bool InstallPlatform(engine::Engine& engine, const BootInfo& boot) {
    // Headless: no window, no sound device. The windowed platform comes with the renderer.
    (void)boot;
    // Input first: the UI routes this frame's pointers right after they are latched.
    engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    engine.AddSubsystem(std::make_unique<engine::ui::UiSubsystem>());
    return true;
}

void RegisterContent() { RegisterScenes(); }

std::string FirstSceneName(const BootInfo& boot) {
    (void)boot;
    return kMainSceneName;
}

void AfterRun(engine::Engine& engine) { (void)engine; }

}  // namespace content

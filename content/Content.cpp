#include "content/Content.h"

#include "content/Scenes.h"
#include "content/audio/Sounds.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"

namespace content {

bool InstallPlatform(engine::Engine& engine, const BootInfo& boot) {
    // Headless: no window, no sound device. The windowed platform comes with the renderer.
    // Sound: the device when windowed (silently the null backend when there is none), null headless.
    engine::AudioSystem::Install(engine, boot.headless);
    return true;
}

void RegisterContent() {
    // Sound effects now, the music on a worker (the menu theme is waited for when the scene is built).
    RegisterSounds();
    RegisterScenes();
}

std::string FirstSceneName(const BootInfo& boot) {
    (void)boot;
    return kMainSceneName;
}

void AfterRun(engine::Engine& engine) { (void)engine; }

}  // namespace content

#include "content/Content.h"

#include "content/Scenes.h"
#include "content/TrackBlocks.h"
#include "content/TrackReport.h"
#include "engine/app/Engine.h"

namespace content {

namespace {
BootInfo& BootState() {
    static BootInfo b;
    return b;
}
}  // namespace

const BootInfo& Boot() { return BootState(); }

bool InstallPlatform(engine::Engine& engine, const BootInfo& boot) {
    BootState() = boot;
    // Headless: no window, no sound device. The windowed platform comes with the renderer.
    (void)engine;
    (void)boot;
    return true;
}

void RegisterContent() {
    RegisterTrackBlocks();
    RegisterGameWorldPrefab();
    RegisterTrackReport();
    RegisterScenes();
}

std::string FirstSceneName(const BootInfo& boot) {
    (void)boot;
    return kMainSceneName;
}

void AfterRun(engine::Engine& engine) { (void)engine; }

}  // namespace content

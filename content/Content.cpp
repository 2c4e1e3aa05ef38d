#include "content/Content.h"

#include <filesystem>

#include "content/ArtPreview.h"
#include "content/RoadPrefabs.h"
#include "content/RoadReport.h"
#include "content/Scenes.h"
#include "content/TrackBlocks.h"
#include "content/TrackReport.h"
#include "content/TrafficPrefabs.h"
#include "content/VehiclePreview.h"
#include "content/WorldPrefabs.h"
#include "content/art/Look.h"
#include "content/audio/Sounds.h"
#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSubsystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSubsystem.h"
#include "game/core/GameTags.h"
#include "game/track/TrackWorld.h"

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

BootInfo& BootState() {
    static BootInfo b;
    return b;
}

}  // namespace

const BootInfo& Boot() {
    return BootState();
}

bool InstallPlatform(engine::Engine& engine, const BootInfo& boot) {
    BootState() = boot;
    // Input first: the UI routes this frame's pointers right after they are latched.
    engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    engine.AddSubsystem(std::make_unique<engine::ui::UiSubsystem>());
    // Rigid-body physics runs the same way headless and windowed.
    engine::InstallPhysics(engine);
    ArtPreviewOptions preview = GetArtPreviewOptions();
    preview.world = boot.previewWorld;
    SetArtPreviewOptions(preview);
    VehiclePreviewOptions vehicles;
    vehicles.world = boot.previewWorld;
    vehicles.lightsOn = boot.previewLights;
    if (boot.previewKit) {
        vehicles.subject = VehiclePreviewOptions::Subject::RoadKit;
        vehicles.index = boot.previewCar > 0 ? boot.previewCar : 1;
    } else if (boot.previewTraffic >= 0) {
        vehicles.subject = VehiclePreviewOptions::Subject::Traffic;
        vehicles.index = boot.previewTraffic;
    } else {
        vehicles.index = boot.previewCar > 0 ? boot.previewCar : 1;
    }
    SetVehiclePreviewOptions(vehicles);
    std::unique_ptr<engine::RenderBackend> backend;
    if (!boot.headless) {
        engine::SdlPlatform::Options o;
        o.width = engine::Screen::Width();
        o.height = engine::Screen::Height();
        // A screenshot run wants its frames as fast as they come.
        o.vsync = boot.screenshotPath.empty();
        if (auto platform = engine::SdlPlatform::Create(o)) {
            backend = engine::CreateGlRenderBackend(boot.msaa);
            if (backend) {
                engine.SetPlatform(std::move(platform));
                engine::Application::SetHeadless(false);
            } else {
                engine::Log::Error("The OpenGL renderer could not start: running headless");
            }
        }
        if (!backend) {
            // A true headless run from here on: no window and the virtual clock.
            engine::Application::SetHeadless(true);
            engine.UseVirtualClock();
        }
    }
    engine.AddSubsystem(std::make_unique<engine::RenderSystem>(std::move(backend)));
    // Sound: the device when windowed (silently the null backend when there is none), null headless.
    engine::AudioSystem::Install(engine, engine::Application::IsHeadless());
    return true;
}

void RegisterContent() {
    if (engine::Application::ResourcesPath().empty()) engine::Application::SetResourcesPath(FindResources());
    game::RegisterLayers();
    // Sound effects now, the music on a worker (the menu theme is waited for when the scene is built).
    RegisterSounds();
    RegisterTrackBlocks();
    RegisterWorldPrefabs();
    RegisterRoadPrefabs();
    RegisterTrafficPrefabs();
    RegisterTrackReport();
    RegisterRoadReport();
    // The worlds' skies, as the track generator installs them.
    game::SetSkyMaterialResolver(
        [](const std::string&, int world) { return art::SkyMaterialForWorld(world); });
    RegisterScenes();
    RegisterArtPreviewScene();
    RegisterVehiclePreviewScene();
}

std::string FirstSceneName(const BootInfo& boot) {
    if (boot.previewCar > 0 || boot.previewTraffic >= 0 || boot.previewKit) return kVehiclePreviewSceneName;
    // A screenshot of a plain run shows the look of a world; with --demo or --bot it shows the game.
    if (!boot.screenshotPath.empty() && !boot.demo && !boot.bot) return kArtPreviewSceneName;
    return kMainSceneName;
}

void AfterRun(engine::Engine& engine) {
    const std::string& shot = Boot().screenshotPath;
    if (shot.empty()) return;
    if (auto* r = engine.GetSubsystem<engine::RenderSystem>()) r->WriteScreenshot(shot);
}

}  // namespace content

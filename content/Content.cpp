/*
 * Wires the game's content into the engine for one launch. The options first set the resource
 * folder and the preview choices, then the sounds, prefabs, reports and services are registered,
 * and the scenes come last. Two callbacks are left behind for later use: one tells the pages about
 * a damaged data file, the other picks a sky for a world.
 */
#include "content/Content.h"

#include "content/ArtPreview.h"
#include "content/CarPrefabs.h"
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
#include "engine/core/Application.h"
#include "game/core/DataReader.h"
#include "game/core/GameTags.h"
#include "game/screens/UIManager.h"
#include "game/services/Services.h"
#include "game/track/TrackWorld.h"

namespace content {
namespace {

// The art options are read back and only their world is changed, while the vehicle options start
// from their defaults, so nothing from an earlier call lingers in them. The road kit takes
// precedence over a traffic model, and that over a player car.
void SetPreviewOptions(const ContentOptions& options) {
    ArtPreviewOptions art = GetArtPreviewOptions();
    art.world = options.previewWorld;
    SetArtPreviewOptions(art);
    VehiclePreviewOptions vehicles;
    vehicles.world = options.previewWorld;
    vehicles.lightsOn = options.previewLights;
    vehicles.effects = options.previewEffects;
    if (options.previewKit) {
        vehicles.subject = VehiclePreviewOptions::Subject::RoadKit;
        vehicles.index = options.previewCar > 0 ? options.previewCar : 1;
    } else if (options.previewTraffic >= 0) {
        // Traffic models count from 0, so 0 is a real choice and -1 means none. Player cars count
        // from 1, which is why 0 falls back to car 1 below.
        vehicles.subject = VehiclePreviewOptions::Subject::Traffic;
        vehicles.index = options.previewTraffic;
    } else {
        vehicles.index = options.previewCar > 0 ? options.previewCar : 1;
    }
    SetVehiclePreviewOptions(vehicles);
}

}  // namespace

std::string SourceContentFolder() {
    // The path is fixed when the program is built, so it suits runs on a machine that has the
    // source tree.
    return LANESHIFT_CONTENT_DIR;
}

void RegisterContent(const ContentOptions& options) {
    engine::Application::SetResourcesPath(options.folder.empty() ? SourceContentFolder() : options.folder);
    SetPreviewOptions(options);
    // The pages tell the player of a damaged data file of this run (the log has every one).
    game::DataReader::ClearFirstError();
    // The pages ask through this callback instead of getting a copy now, so errors met after this
    // point are reported too.
    game::UIManager::dataProblem = [] { return game::DataReader::FirstError(); };
    game::RegisterLayers();
    // Every sound and theme, made on workers while the game starts (each plays once it is made).
    RegisterSounds();
    RegisterTrackBlocks();
    RegisterWorldPrefabs();
    RegisterCarPrefabs();
    RegisterTrafficPrefabs();
    RegisterRoadPrefabs();
    RegisterTrackReport();
    RegisterRoadReport();
    game::RegisterServices();
    // The worlds' skies, as the track generator installs them.
    game::SetSkyMaterialResolver(
        [](const std::string&, int world) { return art::SkyMaterialForWorld(world); });
    RegisterScenes(options.demoDrive, options.world, options.previewPage, options.pages, options.boot);
    RegisterArtPreviewScene();
    RegisterVehiclePreviewScene();
}

}  // namespace content

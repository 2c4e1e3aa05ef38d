#include "content/Content.h"

#include "content/ArtPreview.h"
#include "content/Scenes.h"
#include "content/TrackBlocks.h"
#include "content/TrackReport.h"
#include "content/WorldPrefabs.h"
#include "content/art/Look.h"
#include "content/audio/Sounds.h"
#include "engine/core/Application.h"
#include "game/core/GameTags.h"
#include "game/track/TrackWorld.h"

namespace content {

std::string SourceContentFolder() {
    return LANESHIFT_CONTENT_DIR;
}

void RegisterContent(const ContentOptions& options) {
    engine::Application::SetResourcesPath(options.folder.empty() ? SourceContentFolder() : options.folder);
    ArtPreviewOptions preview = GetArtPreviewOptions();
    preview.world = options.previewWorld;
    SetArtPreviewOptions(preview);
    game::RegisterLayers();
    // Sound effects now, the music on a worker (the menu theme is waited for when the scene is built).
    RegisterSounds();
    RegisterTrackBlocks();
    RegisterWorldPrefabs();
    RegisterTrackReport();
    // The worlds' skies, as the track generator installs them.
    game::SetSkyMaterialResolver(
        [](const std::string&, int world) { return art::SkyMaterialForWorld(world); });
    RegisterScenes(options.demoDrive);
    RegisterArtPreviewScene();
}

}  // namespace content

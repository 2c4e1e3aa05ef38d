/*
 * Answers the track's questions about the current world, with a fallback where the core object or
 * the race clock is absent, and installs the world's sky through a resolver that must be set
 * beforehand.
 */
#include "game/track/TrackWorld.h"

#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"
#include "game/core/TimeManager.h"
#include "game/track/GameCore.h"

namespace game {

const WorldTrackSettings* CurrentWorldTrackSettings() {
    if (GameCore* core = GameCore::ExistingInstance()) return &core->CurrentWorldInfo().trackInfo;
    // Without the core object the game is in world 0, as at every start.
    GameSetup* setup = GameSetup::Instance();
    if (!setup || setup->WorldCount() == 0) return nullptr;
    return &setup->worldInfo[0].trackInfo;
}

engine::PrefabPtr DefaultEndlessBlock() {
    GameCore* core = GameCore::ExistingInstance();
    return core ? core->defaultEndlessBlock : nullptr;
}

double MasterTotalTime() {
    // Falls back to the engine's elapsed time when there is no time manager or it has no master
    // source.
    if (TimeManager* tm = TimeManager::Instance())
        if (const auto& master = tm->MasterSource()) return master->TotalTime();
    return engine::Time::ElapsedTime();
}

namespace {
SkyMaterialResolver& Resolver() {
    // Built on first use, so a resolver can be set even during static initialization.
    static SkyMaterialResolver r;
    return r;
}
}  // namespace

void SetSkyMaterialResolver(SkyMaterialResolver resolver) {
    Resolver() = std::move(resolver);
}

void InstallWorldSky() {
    if (!Resolver()) return;
    GameCore* core = GameCore::ExistingInstance();
    int world = core ? core->CurrentWorld() : 0;
    GameSetup* setup = GameSetup::Instance();
    // The index is checked before it is used on worldInfo; a world outside the list leaves the sky
    // as it is.
    if (!setup || world < 0 || world >= setup->WorldCount()) return;
    // A null material also keeps the present sky. The environment is refreshed only once the new
    // sky is in place.
    if (engine::MaterialPtr sky = Resolver()(setup->worldInfo[static_cast<size_t>(world)].skyboxMat, world)) {
        engine::RenderSettings::SetSkybox(std::move(sky));
        engine::RenderSettings::UpdateEnvironment();
    }
}

}  // namespace game

#include "game/track/TrackWorld.h"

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
    if (TimeManager* tm = TimeManager::Instance())
        if (const auto& master = tm->MasterSource()) return master->TotalTime();
    return engine::Time::ElapsedTime();
}

void InstallWorldSky() {
    // The sky material and the environment lighting belong to the renderer's environment.
}

}  // namespace game

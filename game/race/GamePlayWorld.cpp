// The race controller's world loading: the chosen world replaces the loaded one (or stays, when it is
// already loaded), its traffic is registered with the pool, and the first car is prepared.
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Routine.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/race/GamePlay.h"
#include "game/track/EndlessTrack.h"
#include "game/track/GameCore.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"

namespace game {

namespace {
// The misty world.
constexpr int kFogWorld = 3;
}  // namespace

void GamePlay::LoadNewLevel(bool preload) {
    GameCore* core = GameCore::Instance();
    const int old = envLoadedId;
    envLoadedId = core ? core->CurrentWorld() : 0;
    engine::RenderSettings::SetFog(envLoadedId == kFogWorld);

    if (old == envLoadedId && !preload) {
        PagesHub::Get().LevelLoaded();
        return;
    }
    if (engine::GameObject* world = EnvironmentSceneGo.get()) {
        if (ObjectsPool* pool = ObjectsPool::ExistingInstance()) pool->DestroyPoolElements();
        if (core)
            if (engine::GameObject* named = engine::GameObject::Find(core->previousWorldName))
                if (EndlessTrack* track = named->GetComponent<EndlessTrack>()) track->DestroyAllFromScene();
        engine::Object::Destroy(world);
        EnvironmentSceneGo.reset();
    }
    StartCoroutine(LoadEnvironment(preload), "LoadEnvironment");
}

engine::Routine GamePlay::LoadEnvironment(bool preload) {
    GameCore* core = GameCore::Instance();
    if (!preload) {
        // The old world goes away at the end of this frame; the new one is made on the next.
        co_await engine::NextFrame{};
        if (core) core->CreateWorld(envLoadedId);
    }
    co_await engine::EndOfFrame{};

    EnvironmentSceneGo = engine::GameObject::Find(GameCore::GAME_WORLD_PREFIX + std::to_string(envLoadedId));
    if (!EnvironmentSceneGo)
        engine::Log::Errorf("GamePlay: no world object named ", GameCore::GAME_WORLD_PREFIX, envLoadedId,
                            " after loading; the race has no road");

    std::vector<PoolData> pools;
    if (core) {
        const GameSetup::WorldInfo& info = core->CurrentWorldInfo();
        pools.push_back(info.trafficTemplates.templates.empty() ? defaultTrafficSet : info.trafficTemplates);
        if (info.includeRoadBlock) pools.push_back(roadBarrier);
    } else {
        pools.push_back(defaultTrafficSet);
    }
    if (ObjectsPool* pool = ObjectsPool::Instance()) pool->AddNewItems(pools);

    if (preload)
        InitializeGameplay();
    else
        PagesHub::Get().LevelLoaded();
}

void GamePlay::InitializeGameplay() {
    CreatePlayerCar();
    gameState = GameplayStates::Offgame;
    SetNitroCounter(0);
    checkpointCounter = 0;
    nitroRatio = -1;
    cameraManager = engine::GameObject::FindWithTag(tags::MainCamera);
    spawnManager = GetComponent<SpawnManager>();
}

}  // namespace game

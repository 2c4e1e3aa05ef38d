/*
 * Starts a one-time background scene load and holds its activation until the data is ready. Awake
 * reads the stored flag, Start acts on it, and the static pending_ lets loadi learn through
 * Loading() that the scene change is already taken care of.
 */
#include "game/startup/MainsceneIntializer.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace game {

bool MainsceneIntializer::Loading() {
    const std::shared_ptr<engine::AsyncOperation> op = pending_.lock();
    return op && !op->IsDone();
}

void MainsceneIntializer::Awake() {
    if (!transform()->Parent()) engine::DontDestroyOnLoad(gameObject());
    firstLoad = engine::KeyValueStore::Shared().GetInt(kFirstLoadKey, 0);
}

void MainsceneIntializer::Start() {
    if (firstLoad != 0) return;
    if (sceneName.empty() || engine::SceneManager::BuildIndexOf(sceneName) < 0) {
        engine::Log::Errorf("MainsceneIntializer: no scene named '", sceneName, "' to load");
        return;
    }
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    // Written only after the name check, so a missing scene leaves the first load to be tried on
    // the next launch.
    store.SetInt(kFirstLoadKey, 1);
    store.Save();
    asyncLoad = engine::SceneManager::LoadSceneAsync(sceneName);
    asyncLoad->SetAllowSceneActivation(false);
    pending_ = asyncLoad;
    StartCoroutine(AllowWhenReady(), "AllowWhenReady");
}

engine::Routine MainsceneIntializer::AllowWhenReady() {
    // A held load stops at 0.9.
    while (asyncLoad && asyncLoad->Progress() < 0.9f) co_await engine::NextFrame{};
    if (asyncLoad) asyncLoad->SetAllowSceneActivation(true);
}

}  // namespace game

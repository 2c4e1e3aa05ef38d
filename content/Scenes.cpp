#include "content/Scenes.h"

#include "content/ArtPreview.h"
#include "content/WorldPrefabs.h"
#include "content/art/Look.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "game/track/GameCore.h"
#include "game/track/LevelRoot.h"

namespace content {

void RegisterScenes() {
    // The main scene: the level root (target of the level-wide broadcasts) and, under it, the game's
    // core object, which makes world 0 at once.
    engine::SceneManager::Register(kMainSceneName, [](engine::Scene&) {
        auto* root = engine::GameObject::Create("LevelRoot");
        root->AddComponent<game::LevelRoot>();

        auto* core = engine::GameObject::Create("GameCore");
        core->transform()->SetParent(root->transform(), false);
        auto* gameCore = core->AddComponent<game::GameCore>();
        gameCore->gameWorldTemplate = engine::PrefabRegistry::Get(kGameWorldPrefabName);

        // Until the world installs its own, world 0's sky and light; the camera follows the player.
        art::ApplyWorldLighting(0);
        CreateMainCamera();
    });
}

}  // namespace content

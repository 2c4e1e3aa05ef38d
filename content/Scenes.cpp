#include "content/Scenes.h"

#include "content/audio/SoundsManSetup.h"
#include "engine/scene/Scene.h"
#include "game/track/LevelRoot.h"

namespace content {

void RegisterScenes() {
    // The main scene: the level root and the game's core objects.
    engine::SceneManager::Register(kMainSceneName, [](engine::Scene&) {
        engine::GameObject* root = engine::GameObject::Create("LevelRoot");
        root->AddComponent<game::LevelRoot>();
        MakeSoundsMan(root->transform());
    });
}

}  // namespace content

#include "content/Scenes.h"

#include "engine/scene/Scene.h"

namespace content {

void RegisterScenes() {
    // The main scene: the level root and the game's core objects.
    engine::SceneManager::Register(kMainSceneName, [](engine::Scene&) {
        engine::GameObject::Create("LevelRoot");
    });
}

}  // namespace content

#include "content/Scenes.h"

#include "content/Content.h"
#include "content/DemoDriver.h"
#include "engine/scene/Scene.h"
#include "game/track/LevelRoot.h"

namespace content {

void RegisterScenes() {
    // The main scene: the level root and the game's core objects.
    engine::SceneManager::Register(kMainSceneName, [](engine::Scene&) {
        engine::GameObject* level = engine::GameObject::Create("LevelRoot");
        level->AddComponent<game::LevelRoot>();
        if (Boot().demo) BuildDemoDrive();
    });
}

}  // namespace content

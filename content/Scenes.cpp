#include "content/Scenes.h"

#include "content/ArtPreview.h"
#include "content/art/Look.h"
#include "engine/scene/Scene.h"

namespace content {

void RegisterScenes() {
    // The main scene: the level root, the game's core objects and the main camera.
    engine::SceneManager::Register(kMainSceneName, [](engine::Scene&) {
        engine::GameObject::Create("LevelRoot");
        art::ApplyWorldLighting(0);
        CreateMainCamera();
    });
}

}  // namespace content

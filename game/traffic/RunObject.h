#pragma once
// A track-block object that can be swapped for an animated copy when it is hit: it hides itself and a
// copy from the world's small cache takes its place; the copy goes back when the block is recycled.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class RunObjectManager;

class RunObject : public engine::Behaviour {
    LS_DECLARE_MESSAGES(RunObject)
public:
    enum class ObjectType { Trash = 0, ToDo = 1, Void = 2 };

    // Working state.
    engine::Ref<RunObjectManager> objectManager;
    engine::Ref<engine::GameObject> animatedInstance;
    bool animationStarted = false;
    ObjectType type = ObjectType::Trash;

    void ObstacleHit();
    void OnPopFromTrack();
    void Start() override;
};

}  // namespace game

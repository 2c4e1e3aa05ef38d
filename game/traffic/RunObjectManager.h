#pragma once
// The world's caches of animated copies of run objects: a few copies per kind, made on the first frame and
// reused through a stack of free indices.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/traffic/RunObject.h"

namespace game {

class RunObjectManager : public engine::Behaviour {
public:
    struct AnimatedObstacle {
        RunObject::ObjectType type = RunObject::ObjectType::Void;
        engine::PrefabPtr templateObject;
        int cacheSize = 3;
        std::vector<engine::Ref<engine::GameObject>> cache;
        std::vector<int> freeIndices;  // used as a stack: the last pushed is taken first

        void InitCache();
        // A free copy, activated; null when every copy is in use.
        engine::GameObject* GetInstance();
        void FreeInstance(engine::GameObject* instance);
    };

    // Authored.
    std::vector<AnimatedObstacle> animatedObstacles;

    void PlaceAnimatedObstacle(RunObject* obj);
    void FreeAnimatedObstacle(RunObject::ObjectType type, engine::GameObject* instance);

    void Start() override;
};

}  // namespace game

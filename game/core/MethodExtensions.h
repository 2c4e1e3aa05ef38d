#pragma once
// Two small scene-object helpers.
#include "engine/scene/GameObject.h"

namespace game {

class MethodExtensions {
public:
    // Sets the object's own active flag, then the same on every child, recursively.
    static void SetActiveRecursivelyL(engine::GameObject* obj, bool active) {
        if (!engine::Alive(obj)) return;
        obj->SetActive(active);
        for (engine::Transform* ch : obj->transform()->Children())
            SetActiveRecursivelyL(ch->gameObject(), active);
    }
    template <typename T>
    static T* GetOrAddComponent(engine::Component* component) {
        return component->gameObject()->GetOrAddComponent<T>();
    }
};

}  // namespace game

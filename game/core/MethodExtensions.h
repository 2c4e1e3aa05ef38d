#pragma once
// Two scene-object helpers.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

class MethodExtensions {
public:
    // Sets the object's own active flag, then every child's, recursively.
    static void SetActiveRecursivelyL(engine::GameObject* obj, bool active) {
        if (!engine::Alive(obj)) return;
        obj->SetActive(active);
        // A copy: enable and disable handlers may re-parent children.
        std::vector<engine::Transform*> children = obj->transform()->Children();
        for (engine::Transform* child : children) SetActiveRecursivelyL(child->gameObject(), active);
    }

    // The T component on the same object as `component`, added when missing.
    template <typename T>
    static T* GetOrAddComponent(engine::Component* component) {
        if (!engine::Alive(component)) return nullptr;
        return component->gameObject()->GetOrAddComponent<T>();
    }
};

inline void SetActiveRecursivelyL(engine::GameObject* obj, bool active) {
    MethodExtensions::SetActiveRecursivelyL(obj, active);
}
template <typename T>
T* GetOrAddComponent(engine::Component* component) {
    return MethodExtensions::GetOrAddComponent<T>(component);
}

}  // namespace game

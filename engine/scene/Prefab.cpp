/*
 * Builds objects from prefabs and keeps the name-to-prefab registry. Both Instantiate overloads
 * create a root, attach it to its parent and run the builder inside a ConstructionScope, which
 * brackets the work with begin and end calls on the current SceneHost.
 */
#include "engine/scene/Prefab.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/internal/SceneHost.h"

namespace engine {
namespace {
std::unordered_map<std::string, PrefabPtr>& Prefabs() {
    static std::unordered_map<std::string, PrefabPtr> m;
    return m;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
    if (!prefab.Valid()) {
        Log::Errorf("The prefab '", prefab.Name(), "' you want to instantiate is null.");
        return nullptr;
    }
    GameObject* go;
    {
        // The inner block closes the scope before the return, so unless an outer scope is still
        // open, the caller receives an object whose deferred callbacks have run.
        ConstructionScope scope;
        go = GameObject::Create(prefab.Name() + "(Clone)");
        if (!go) return nullptr;
        if (parent) go->transform()->SetParent(parent, worldPositionStays);
        prefab.Build(*go);
    }
    return go;
}

GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    if (!prefab.Valid()) {
        Log::Errorf("The prefab '", prefab.Name(), "' you want to instantiate is null.");
        return nullptr;
    }
    GameObject* go;
    {
        ConstructionScope scope;
        go = GameObject::Create(prefab.Name() + "(Clone)");
        if (!go) return nullptr;
        if (parent) go->transform()->SetParent(parent, false);
        prefab.Build(*go);
        // Applied after Build so that it overrides any root pose the builder set, and before the
        // scope closes so that Awake already sees it.
        go->transform()->SetPositionAndRotation(position, rotation);
    }
    return go;
}

void PrefabRegistry::Add(PrefabPtr prefab) {
    // A prefab with the same name replaces the earlier one. std::move is only a cast here, so
    // Name() is read before the pointer is transferred.
    if (prefab) Prefabs()[prefab->Name()] = std::move(prefab);
}
PrefabPtr PrefabRegistry::Get(std::string_view name) {
    auto it = Prefabs().find(std::string(name));
    return it == Prefabs().end() ? nullptr : it->second;
}
void PrefabRegistry::Clear() {
    Prefabs().clear();
}

ConstructionScope::ConstructionScope() {
    if (detail::SceneHost* e = detail::SceneHost::Current()) e->BeginConstruction();
}
ConstructionScope::~ConstructionScope() {
    if (detail::SceneHost* e = detail::SceneHost::Current()) e->EndConstruction();
}

}  // namespace engine

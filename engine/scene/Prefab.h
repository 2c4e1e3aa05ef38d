#pragma once
// A prefab is a named builder plus its authored values (captured by the builder). Instantiating runs
// the builder on a new object inside a construction scope, then Awake and OnEnable on the whole tree.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;
    Prefab() = default;
    Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& Name() const { return name_; }
    bool Valid() const { return static_cast<bool>(build_); }
    void Build(GameObject& root) const { build_(root); }

private:
    std::string name_;
    Builder build_;
};

using PrefabPtr = std::shared_ptr<const Prefab>;

// Builds a copy of `prefab` under `parent` (or at the scene root). The copy is named after the prefab.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

// Prefabs by name, filled by the content at start-up.
class PrefabRegistry {
public:
    static void Add(PrefabPtr prefab);
    static PrefabPtr Get(std::string_view name);  // null when unknown
    static bool Has(std::string_view name) { return Get(name) != nullptr; }
    static void Clear();
};

// While a scope is open, AddComponent and Create defer Awake/OnEnable; closing the outermost scope
// runs them for every object made inside it, in creation order. Lets code author values first.
class ConstructionScope {
public:
    ConstructionScope();
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace engine

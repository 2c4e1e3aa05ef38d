#pragma once
// Game objects: a name, a tag, a layer, an active flag, one Transform and a list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;
class Prefab;

class GameObject final : public Object {
public:
    // Makes an object in the active scene (or `scene`). Active, untagged, on layer 0.
    static GameObject* Create(std::string_view name = "GameObject", Scene* scene = nullptr);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* GetScene() const { return scene_; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Adds a component. Awake runs at once when the object is active (and not inside a construction
    // scope such as a prefab build, where it runs after the whole tree is built), then OnEnable.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->hooks_ = HookBitsOf<T>();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetOrAddComponent() {
        T* t = GetComponent<T>();
        return t ? t : AddComponent<T>();
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object first; inactive objects only on request.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_->Children())
            if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* ch : transform_->Children())
            ch->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->Parent())
            if (t->gameObject()->activeInHierarchy_)
                if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    int SendMessage(MessageId name, const MessageArg& arg = {},
                    SendMessageOptions options = SendMessageOptions::RequireReceiver) {
        return engine::SendMessage(this, name, arg, options);
    }
    int BroadcastMessage(MessageId name, const MessageArg& arg = {},
                         SendMessageOptions options = SendMessageOptions::RequireReceiver) {
        return engine::BroadcastMessage(this, name, arg, options);
    }

    // Active objects only, in creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject* obj);
    friend void MoveToActiveScene(GameObject* obj);
    GameObject() = default;
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;  // its tree's OnDestroy handlers are running
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

// Every object of the running engine in creation order (destroyed ones until the end of the frame),
// or null when no engine runs.
const std::vector<std::unique_ptr<GameObject>>* AllObjects();

// The first live component of type T on an active object, in creation order.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    const auto* objects = AllObjects();
    if (!objects) return nullptr;
    for (const auto& go : *objects) {
        if (go->IsDestroyed() || (!includeInactive && !go->ActiveInHierarchy())) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    const auto* objects = AllObjects();
    if (!objects) return out;
    for (const auto& go : *objects) {
        if (go->IsDestroyed() || (!includeInactive && !go->ActiveInHierarchy())) continue;
        go->GetComponents(out);
    }
    return out;
}

// Layers by name (0..31) and masks. "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4,
// "UI" 5 are built in; the game names the others at start-up.
class LayerMask {
public:
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string_view name);
    template <typename... Names>
    static int GetMask(Names... names) {
        int m = 0;
        ((m |= MaskOf(names)), ...);
        return m;
    }

private:
    static int MaskOf(std::string_view name) {
        int l = NameToLayer(name);
        return l < 0 ? 0 : (1 << l);
    }
};

}  // namespace engine

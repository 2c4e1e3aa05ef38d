/*
 * Implements game objects: creation through the scene host, attaching components, the active state
 * of a hierarchy, lookups and the layer name table. An object's effective state is its own flag
 * combined with its parent's effective state, cached in activeInHierarchy_ and pushed down the
 * tree whenever it changes. Component hooks may run in the middle of that walk and change the tree
 * or the state, so the loops recheck both as they go.
 */
#include "engine/scene/GameObject.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/scene/internal/SceneHost.h"

namespace engine {

const std::vector<std::unique_ptr<GameObject>>* AllObjects() {
    detail::SceneHost* host = detail::SceneHost::Current();
    return host ? &host->Objects() : nullptr;
}

GameObject* GameObject::Create(std::string_view name, Scene* scene) {
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e) {
        Log::Error("GameObject::Create called without a running engine");
        return nullptr;
    }
    return e->NewObject(name, scene);
}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string_view tag) {
    tag_ = std::string(tag);
}

void GameObject::SetLayer(int layer) {
    // The limit matches LayerMask, which gives each layer one bit of a 32-bit mask.
    if (layer < 0 || layer > 31) {
        Log::Errorf("A game object can only be in one layer. The layer needs to be in the range [0...31]: ",
                    layer);
        return;
    }
    layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : transform_->Children()) c->gameObject()->SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    detail::SceneHost* e = detail::SceneHost::Current();
    Component* raw = c.get();
    // The owner is set before registration and activation, because a component's hooks reach its
    // name, transform and siblings through this pointer.
    raw->gameObject_ = this;
    // The class's message table is built now, when the object is made, rather than at the first
    // message it receives (in the middle of a race, for a pooled car).
    static_cast<void>(raw->Messages());
    components_.push_back(std::move(c));
    // Without a host the component is stored but neither registered nor activated.
    if (!e) return;
    e->RegisterComponent(raw);
    // Inside a construction scope Awake waits until the whole tree exists, so it can find
    // components and children that are added later in the build.
    if (e->Constructing()) {
        e->DeferAwake(this);
        return;
    }
    if (activeInHierarchy_) e->ActivateComponent(raw);
}

void GameObject::SetActive(bool active) {
    if (IsDestroyed()) return;
    activeSelf_ = active;
    Transform* p = transform_->Parent();
    // Under an inactive parent only activeSelf_ changes; the object follows when the parent is
    // activated. A root counts as having an active parent.
    UpdateActiveInHierarchy(p ? p->gameObject()->ActiveInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend on this object only through activeInHierarchy_, so an unchanged value means
    // that the subtree needs no visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    detail::SceneHost* e = detail::SceneHost::Current();
    if (e) {
        // Indexed on purpose: a hook may add a component, and the vector's growth would invalidate
        // iterators.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->IsDestroyed()) continue;
            if (now) {
                // Left for the deferred Awake that Attach queued.
                if (!c->Awoken() && e->Constructing()) continue;
                e->ActivateComponent(c);
            } else {
                e->DeactivateComponent(c);
            }
            if (activeInHierarchy_ != now) return;  // a callback changed the state again
        }
        // Comes after this object's components were deactivated and before its children are
        // visited.
        if (!now) e->OnObjectDeactivated(this);
    }
    // A child's OnEnable/OnDisable may flip this object again; the nested call then owns the rest.
    for (size_t i = 0; i < transform_->Children().size(); ++i) {
        if (activeInHierarchy_ != now) return;
        transform_->Children()[i]->gameObject()->UpdateActiveInHierarchy(now);
    }
    // Runs after the recursion, so children receive OnHierarchyActiveChanged before their parent
    // does.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_ != now) return;
        if (!components_[i]->IsDestroyed()) components_[i]->OnHierarchyActiveChanged(now);
    }
}

GameObject* GameObject::Find(std::string_view name) {
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e) return nullptr;
    // Destroyed objects stay in the list until the end of the frame, hence the test. When several
    // active objects share the name, the one created first is returned.
    for (const auto& go : e->Objects())
        if (!go->IsDestroyed() && go->activeInHierarchy_ && go->Name() == name) return go.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e) return nullptr;
    for (const auto& go : e->Objects())
        if (!go->IsDestroyed() && go->activeInHierarchy_ && go->tag_ == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e) return out;
    for (const auto& go : e->Objects())
        if (!go->IsDestroyed() && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go.get());
    return out;
}

namespace {
// Unnamed layers hold empty strings, at first 3 and 6 to 31. The table is shared by the whole
// process, so names set by the game outlive any single host.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

// Skipping empty slots makes an empty name return -1 instead of the first unnamed layer. If two
// layers share a name, the lower number wins. GetMask adds no bit for an unknown name; "Water" and
// "UI" give 16 + 32 = 48.
int LayerMask::NameToLayer(std::string_view name) {
    auto& n = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}
std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}
void LayerMask::SetLayerName(int layer, std::string_view name) {
    // An invalid layer is ignored without a log entry. Naming a layer again replaces its old name,
    // which then no longer resolves to it.
    if (layer < 0 || layer > 31) return;
    LayerNames()[static_cast<size_t>(layer)] = std::string(name);
}

}  // namespace engine

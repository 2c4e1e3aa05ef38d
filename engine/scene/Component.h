#pragma once
// Components and their lifecycle hooks. A hook that a class does not override costs nothing per
// frame: the engine only lists a component for Update/FixedUpdate/LateUpdate when its type overrides it.
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& Name() const override;
    void SetName(std::string_view name) override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    // Enabled flag (the Transform is always enabled). Disabling calls OnDisable, enabling OnEnable.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    int SendMessage(MessageId name, const MessageArg& arg = {},
                    SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    int BroadcastMessage(MessageId name, const MessageArg& arg = {},
                         SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    // Routines (C++20 coroutines returning engine::Routine). They stop when the object is deactivated
    // or the component destroyed; disabling the component alone does not stop them.
    RoutineHandle StartCoroutine(Routine routine, std::string_view name = {});
    void StopCoroutine(RoutineHandle handle);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // The handlers of named messages this type declares (see LS_DECLARE_MESSAGES).
    static const MessageTable& StaticMessageTable();
    virtual const MessageTable* Messages() const { return nullptr; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    // Called when the active flag of the object (or an ancestor) changes, after OnEnable/OnDisable.
    virtual void OnHierarchyActiveChanged(bool active) {}

    // Bits of the hooks the concrete type overrides (filled in by AddComponent).
    enum HookBits : unsigned {
        kUpdate = 1,
        kFixedUpdate = 2,
        kLateUpdate = 4,
    };
    unsigned Hooks() const { return hooks_; }
    bool Awoken() const { return awoken_; }
    bool Started() const { return started_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;  // OnDestroy is running
};

// Game behaviours derive from Behaviour; it is a Component with the same hooks.
class Behaviour : public Component {};

template <typename T>
constexpr unsigned HookBitsOf() {
    unsigned h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        h |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        h |= Component::kLateUpdate;
    return h;
}

}  // namespace engine

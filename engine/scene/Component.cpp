/*
 * Connects a component to its game object and to the running scene host. Name, tag and message
 * calls go straight to gameObject_, which GameObject::Attach sets, so they must not be used from a
 * component's constructor. Enabling and coroutines go through the current SceneHost, looked up on
 * each call because there may be none.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/internal/SceneHost.h"

namespace engine {

Component::~Component() = default;

const MessageTable& Component::StaticMessageTable() {
    static const MessageTable empty;
    return empty;
}

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::Name() const {
    return gameObject_->Name();
}
void Component::SetName(std::string_view name) {
    gameObject_->SetName(name);
}
const std::string& Component::Tag() const {
    return gameObject_->Tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

// Tests gameObject_ before using it, so a component that is not attached yet reports false.
bool Component::IsActiveAndEnabled() const {
    return !IsDestroyed() && enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || IsDestroyed()) return;
    // The flag is stored before the host is called, so hooks that run from there already see the
    // new state. Without a host or on an inactive object, only the flag changes.
    enabled_ = enabled;
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e || !gameObject_->ActiveInHierarchy()) return;
    if (enabled) {
        // While a tree is under construction, a component that has not awoken is left alone:
        // Attach has already queued its object for the deferred Awake.
        if (awoken_ || !e->Constructing()) e->ActivateComponent(this);
    } else {
        e->DeactivateComponent(this);
    }
}

int Component::SendMessage(MessageId name, const MessageArg& arg, SendMessageOptions options) const {
    return engine::SendMessage(gameObject_, name, arg, options);
}
int Component::BroadcastMessage(MessageId name, const MessageArg& arg, SendMessageOptions options) const {
    return engine::BroadcastMessage(gameObject_, name, arg, options);
}

RoutineHandle Component::StartCoroutine(Routine routine, std::string_view name) {
    detail::SceneHost* e = detail::SceneHost::Current();
    // A handle of 0 means that nothing was started.
    if (!e) return 0;
    if (IsDestroyed() || !gameObject_->ActiveInHierarchy()) {
        Log::Errorf("Coroutine couldn't be started because the the game object '", Name(), "' is inactive!");
        return 0;
    }
    return e->StartRoutine(this, std::move(routine), name);
}
void Component::StopCoroutine(RoutineHandle handle) {
    if (detail::SceneHost* e = detail::SceneHost::Current()) e->StopRoutine(handle);
}
void Component::StopCoroutine(std::string_view name) {
    // The last argument selects between routines with this name (false) and all routines of the
    // component (true).
    if (detail::SceneHost* e = detail::SceneHost::Current()) e->StopRoutines(this, name, false);
}
void Component::StopAllCoroutines() {
    if (detail::SceneHost* e = detail::SceneHost::Current()) e->StopRoutines(this, {}, true);
}

}  // namespace engine

/*
 * Gives objects their identity and life token, and forwards destruction requests to the current
 * SceneHost. Without a current host, both destroy calls do nothing.
 */
#include "engine/scene/Object.h"

#include "engine/core/Log.h"
#include "engine/scene/internal/SceneHost.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(g_nextInstanceId++) {}
Object::~Object() {
    // References share ownership of the token, so they can still read this flag after the object's
    // memory is gone.
    life_->alive = false;
}

const std::string& Object::Name() const {
    return name_;
}
void Object::SetName(std::string_view name) {
    name_ = std::string(name);
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->IsDestroyed()) return;
    if (detail::SceneHost* e = detail::SceneHost::Current()) e->QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (detail::SceneHost* e = detail::SceneHost::Current()) e->DestroyNow(obj);
}

}  // namespace engine

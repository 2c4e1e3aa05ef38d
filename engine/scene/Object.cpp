#include "engine/scene/Object.h"

#include "engine/app/Engine.h"
#include "engine/app/Log.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(g_nextInstanceId++) {}
Object::~Object() { life_->alive = false; }

const std::string& Object::Name() const { return name_; }
void Object::SetName(std::string_view name) { name_ = std::string(name); }

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->IsDestroyed()) return;
    if (Engine* e = Engine::Current()) e->QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (Engine* e = Engine::Current()) e->DestroyNow(obj);
}

}  // namespace engine

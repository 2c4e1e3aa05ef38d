#include "engine/scene/WorldOrigin.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/internal/SceneHost.h"

namespace engine {
namespace {

// The roots a shift moves, collected before any message runs (a handler may make objects). The list
// is kept from one shift to the next, and sized from the scene when a run starts, so that a shift
// allocates nothing in a race.
std::vector<Ref<GameObject>>& ShiftRoots() {
    static std::vector<Ref<GameObject>> roots;
    return roots;
}

// Room for every object of the scene and as many again (a race makes objects as it goes).
void ReserveRoots(size_t objects) {
    std::vector<Ref<GameObject>>& roots = ShiftRoots();
    if (roots.capacity() < objects) roots.reserve(2 * objects);
}

}  // namespace

void WorldOrigin::Shift(Vec3 delta, MessageId message, std::span<GameObject* const> containers) {
    detail::SceneHost* host = detail::SceneHost::Current();
    if (!host) return;
    auto move = [&](Transform* t) { t->SetLocalPosition(t->LocalPosition() - delta); };
    std::vector<Ref<GameObject>>& roots = ShiftRoots();
    roots.clear();
    ReserveRoots(host->Objects().size());
    for (const auto& go : host->Objects()) {
        Transform* t = go->transform();
        if (t->Parent() || go->IsDestroyed()) continue;
        roots.emplace_back(go.get());
        if (std::find(containers.begin(), containers.end(), go.get()) == containers.end()) {
            move(t);
            continue;
        }
        for (Transform* child : t->Children()) move(child);
    }
    host->ShiftSubsystemsOrigin(delta.x, delta.y, delta.z);
    x_ += delta.x;
    y_ += delta.y;
    z_ += delta.z;
    ++shifts_;
    for (size_t i = 0; i < roots.size(); ++i)
        if (GameObject* root = roots[i].get(); root && root->ActiveInHierarchy())
            root->BroadcastMessage(message, delta, SendMessageOptions::DontRequireReceiver);
    roots.clear();
}

void WorldOrigin::Reset() {
    x_ = y_ = z_ = 0;
    shifts_ = 0;
    if (detail::SceneHost* host = detail::SceneHost::Current()) ReserveRoots(host->Objects().size());
}

}  // namespace engine

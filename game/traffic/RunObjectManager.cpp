/*
 * Start fills one cache per entry; a hit then borrows a copy for the run object, and a recycled
 * block gives it back. Both directions use the first entry whose type matches, so a later entry of
 * the same type is not reached. A hit creates no copies, so cacheSize caps how many of a kind show
 * at once.
 */
#include "game/traffic/RunObjectManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/MethodExtensions.h"

namespace game {

void RunObjectManager::AnimatedObstacle::InitCache() {
    cache.clear();
    freeIndices.clear();
    // Without a valid template the cache stays empty and GetInstance returns null.
    if (!templateObject || !templateObject->Valid()) return;
    for (int i = 0; i < cacheSize; ++i) {
        engine::GameObject* copy = engine::Instantiate(*templateObject);
        SetActiveRecursivelyL(copy, false);
        cache.emplace_back(copy);
        freeIndices.push_back(i);
    }
}

engine::GameObject* RunObjectManager::AnimatedObstacle::GetInstance() {
    while (!freeIndices.empty()) {
        const int index = freeIndices.back();
        // The index leaves the stack before the copy is checked, so a destroyed copy is not tried
        // again.
        freeIndices.pop_back();
        engine::GameObject* copy = cache[static_cast<size_t>(index)].get();
        if (!copy) continue;  // destroyed with its scene: skip it
        SetActiveRecursivelyL(copy, true);
        return copy;
    }
    return nullptr;  // every copy is in use: this hit shows none
}

// Finds the slot by pointer, since callers keep the object and not its index; an object from
// outside this cache is left alone.
void RunObjectManager::AnimatedObstacle::FreeInstance(engine::GameObject* instance) {
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].get() == instance) {
            SetActiveRecursivelyL(instance, false);
            // A copy freed twice is on the stack once.
            if (std::find(freeIndices.begin(), freeIndices.end(), static_cast<int>(i)) == freeIndices.end())
                freeIndices.push_back(static_cast<int>(i));
            return;
        }
}

void RunObjectManager::Start() {
    engine::Log::Infof("Parent Object Name ", gameObject()->Name());
    for (auto& a : animatedObstacles) a.InitCache();
}

void RunObjectManager::PlaceAnimatedObstacle(RunObject* obj) {
    if (!obj) return;
    for (auto& a : animatedObstacles) {
        if (a.type != obj->type) continue;
        engine::GameObject* copy = a.GetInstance();
        obj->animatedInstance = copy;
        if (copy)
            copy->transform()->SetPositionAndRotation(obj->transform()->Position(),
                                                      obj->transform()->Rotation());
        // Set even when no copy was free, so the flag does not prove that animatedInstance holds
        // one.
        obj->animationStarted = true;
        return;
    }
}

void RunObjectManager::FreeAnimatedObstacle(RunObject::ObjectType type, engine::GameObject* instance) {
    for (auto& a : animatedObstacles)
        if (a.type == type) {
            a.FreeInstance(instance);
            return;
        }
}

}  // namespace game

#pragma once
// The pools of everything placed on the road. Nothing that a race puts on the road is made or destroyed
// while it runs: for every kind of object the pool keeps ready, inactive copies of the kind's templates,
// hands one out on request and takes it back when it is no longer needed. A pool that runs dry grows by
// one copy (and says so in the log); after the first minutes of a race the pools have their steady size
// and requests and hand-backs allocate nothing.
//
// The base pools are authored (`poolList`); each world adds its own traffic set (and the road barrier
// of a world with road works) through AddNewItems when it loads. Effects place themselves, play and
// come back by themselves (EffectActivity); pickups report their collection (BonusActivity).
#include <array>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/PoolTypes.h"
#include "game/core/Singleton.h"

namespace game {

class ObjectsPool : public Singleton<ObjectsPool> {
public:
    using ObjectType = PoolObjectType;
    using PoolData = game::PoolData;
    static constexpr int kKinds = static_cast<int>(ObjectType::Count);

    // The copies of one kind.
    class Pool {
    public:
        struct PoolObject {
            engine::Ref<engine::GameObject> gameObject;
            bool isFree = true;
            engine::GameObject* Object() const { return gameObject.get(); }
        };
        std::vector<PoolObject> pool;
        int templateCount = 0;
        bool exists = false;
        int used = 0;           // copies handed out now
        int maxUsed = 0;        // the most handed out at once since the pools were built
        bool perWorld = false;  // made from a world's own description
    };

    // Authored: the base pools (kind, templates, copies per template). A kind appears once.
    std::vector<PoolData> poolList;

    // Working state.
    std::array<Pool, kKinds> poolsByType;
    std::array<int, kKinds> instancesCountersByType{};
    std::vector<engine::Ref<engine::GameObject>> additionalObjects;
    std::vector<ObjectType> additionalObjectsType;

    // Called when a world loads, with the world's own pools: rebuilds every pool. The per-world copies
    // of the previous world are destroyed first.
    void AddNewItems(const std::vector<PoolData>& additionalPoolList);
    // Before a new level: destroys every pooled copy.
    void DestroyPoolElements();

    // A free copy of the kind, marked used and activated with its children; null when the kind has no
    // pool. Grows the pool when every copy is in use.
    engine::GameObject* RequestObject(ObjectType type);
    // The same without activating it.
    engine::GameObject* GetUnusedObject(ObjectType type);
    engine::GameObject* GetUnusedObjectFromPool(Pool& pool, ObjectType type);

    // Effects: placed at a transform (plus an offset, optionally riding with it) or at a point.
    void RequestEffect(engine::Transform* spawnTransform, engine::Vec3 offset, ObjectType type,
                       bool parentToTransform);
    void RequestEffectInPoint(engine::Vec3 point, engine::Vec3 offset, ObjectType type);

    // Hands an object back (a traffic or police car is sent "OnResetVehicle" first). An object of a kind
    // without a pool, or one that the pool does not list as in use, is left as it is.
    void NotifyDestroyingParent(engine::GameObject* currObject, ObjectType type);
    // Hands back the explosion and smoke effects riding on `parent`; with none, every running hit effect
    // (explosions, smoke, sparks).
    void NotifyDestroyingExplosion(engine::GameObject* parent);
    // Hands back every pooled object riding anywhere below `obj` (effects attached to a car): call it
    // before destroying an object that pooled copies may be attached to, such as a swapped player car.
    void ReleaseAttachedTo(engine::GameObject* obj);
    // An effect hands itself back.
    void EffectFinshed(engine::GameObject* effectGO);

    static bool IsABonus(ObjectType type);
    // Templates of the first pool description of the kind (0 when none).
    int TemplatesCount(ObjectType type) const;
    bool HasTemplates(ObjectType type) const { return TemplatesCount(type) > 0; }
    engine::PrefabPtr GetTemplate(ObjectType type, int index) const;

    // True when `obj` is a copy of the kind's pool that is handed out now.
    bool IsInUse(const engine::GameObject* obj, ObjectType type) const;
    // Copies of the kind in use now / in the pool.
    int UsedCount(ObjectType type) const;
    int PoolSize(ObjectType type) const;
    // Copies made since the pools were last rebuilt because a pool ran dry, and copies made to replace
    // one destroyed from outside (for example with the car it rode on).
    int GrowthCount() const { return _growths; }
    // The same, counting only copies made once the pools had been in use for `warmupSeconds` of game
    // time: a steady race makes none.
    int GrowthAfterWarmup() const { return _growthsAfterWarmup; }
    int MaxUsed(ObjectType type) const;
    float warmupSeconds = 60;

    void OnDestroy() override;

private:
    const PoolData* Data(ObjectType type) const;
    engine::GameObject* MakeCopy(ObjectType type, int templateIndex);
    void InitPool(const PoolData& data);
    void Release(Pool& p, size_t index);
    bool IsAdditionalKind(ObjectType type) const;
    void CountGrowth();
    bool _priming = false;
    std::vector<engine::Ref<engine::GameObject>> _primed;
    int _baseCount = -1;  // authored entries at the head of poolList
    int _growths = 0;
    int _growthsAfterWarmup = 0;
    double _builtAt = 0;
};

}  // namespace game

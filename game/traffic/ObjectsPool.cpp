#include "game/traffic/ObjectsPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/messages/RoadMessages.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/EffectActivity.h"
#include "game/traffic/SpawnableObjectType.h"

namespace game {
namespace {

constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

int Index(PoolObjectType t) {
    return static_cast<int>(t);
}
bool ValidKind(PoolObjectType t) {
    return Index(t) >= 0 && Index(t) < ObjectsPool::kKinds;
}

// Activates or deactivates an object and everything below it. Walks the children by index so that a
// request or a hand-back allocates nothing.
void SetActiveTree(engine::GameObject* obj, bool active) {
    if (!engine::Alive(obj)) return;
    obj->SetActive(active);
    engine::Transform* t = obj->transform();
    for (int i = 0; i < t->ChildCount(); ++i) SetActiveTree(t->GetChild(i)->gameObject(), active);
}

bool IsEffectKind(PoolObjectType t) {
    return Index(t) >= Index(PoolObjectType::CarExplosion) && Index(t) <= Index(PoolObjectType::Sparks);
}

}  // namespace

bool ObjectsPool::IsABonus(ObjectType type) {
    switch (type) {
        case ObjectType::BonusCoin:
        case ObjectType::BonusCoinSpecial:
        case ObjectType::BonusMagnet:
        case ObjectType::BonusShield:
        case ObjectType::BonusNitro:
            return true;
        default:
            return false;
    }
}

const PoolData* ObjectsPool::Data(ObjectType type) const {
    // The world's own description of a kind wins over a base one (the base traffic set is the default
    // of worlds that bring none of their own).
    const PoolData* found = nullptr;
    for (const PoolData& d : poolList)
        if (d.objType == type && !d.templates.empty()) found = &d;
    return found;
}

int ObjectsPool::TemplatesCount(ObjectType type) const {
    const PoolData* d = Data(type);
    return d ? static_cast<int>(d->templates.size()) : 0;
}

engine::PrefabPtr ObjectsPool::GetTemplate(ObjectType type, int index) const {
    const PoolData* d = Data(type);
    if (!d || index < 0 || index >= static_cast<int>(d->templates.size())) return nullptr;
    return d->templates[static_cast<size_t>(index)];
}

bool ObjectsPool::IsAdditionalKind(ObjectType type) const {
    return std::find(additionalObjectsType.begin(), additionalObjectsType.end(), type) !=
           additionalObjectsType.end();
}

engine::GameObject* ObjectsPool::MakeCopy(ObjectType type, int templateIndex) {
    engine::PrefabPtr prefab = GetTemplate(type, templateIndex);
    if (!prefab || !prefab->Valid()) return nullptr;
    // Copies live under the level root, so that the race's broadcasts reach them; without one they
    // are top-level objects that survive scene loads.
    engine::Transform* home = nullptr;
    if (LevelRoot* root = LevelRoot::ExistingInstance()) home = root->Root();
    engine::GameObject* go =
        engine::Instantiate(*prefab, engine::Vec3::Zero(), engine::Quat::Identity(), home);
    int& counter = instancesCountersByType[static_cast<size_t>(Index(type))];
    go->SetName(std::string(PoolObjectTypeName(type)) + "_" + std::to_string(counter) + "_" +
                std::to_string(templateIndex));
    if (IsEffectKind(type)) go->GetOrAddComponent<EffectActivity>()->effectType = type;
    // Every copy carries its kind from the start (the spawner would otherwise add the tag at its first
    // placement, in the middle of a race).
    go->GetOrAddComponent<SpawnableObjectType>()->type = type;
    if (!home) engine::DontDestroyOnLoad(go);
    // While the pools are built the copies stay active until the physics has taken them in once, so
    // that their first use in a race costs no allocation.
    if (_priming)
        _primed.emplace_back(go);
    else
        SetActiveTree(go, false);
    ++counter;
    if (IsAdditionalKind(type)) additionalObjects.emplace_back(go);
    return go;
}

void ObjectsPool::InitPool(const PoolData& data) {
    const int k = Index(data.objType);
    Pool& p = poolsByType[static_cast<size_t>(k)];
    instancesCountersByType[static_cast<size_t>(k)] = 0;
    p.pool.clear();
    p.exists = false;
    p.used = 0;
    p.maxUsed = 0;
    p.templateCount = TemplatesCount(data.objType);
    if (data.quantity < 1 || p.templateCount == 0) return;
    p.exists = true;
    // Room for the copies a busy race adds to a pool, so that growing rarely moves the list.
    p.pool.reserve(static_cast<size_t>(data.quantity * p.templateCount) * 2 + 8);
    engine::RenderSystem* renderer = engine::RenderSystem::Current();
    for (int t = 0; t < p.templateCount; ++t)
        for (int i = 0; i < data.quantity; ++i)
            if (engine::GameObject* go = MakeCopy(data.objType, t)) {
                p.pool.push_back({go, true});
                // The renderer readies each look while the race is built, not at its first crash.
                if (i == 0 && renderer) renderer->WarmUp(*go);
            }
}

void ObjectsPool::AddNewItems(const std::vector<PoolData>& additionalPoolList) {
    // The previous world's own copies go, with its descriptions.
    for (auto& obj : additionalObjects)
        if (obj) engine::Object::Destroy(obj.get());
    additionalObjects.clear();
    // The descriptions a world added follow the authored ones: cut them off (a base description of the
    // same kind, such as the default traffic set, stays).
    if (_baseCount < 0 || _baseCount > static_cast<int>(poolList.size()))
        _baseCount = static_cast<int>(poolList.size());
    poolList.resize(static_cast<size_t>(_baseCount));
    additionalObjectsType.clear();
    for (const PoolData& d : additionalPoolList) {
        if (!ValidKind(d.objType)) {
            engine::Log::Errorf("ObjectsPool: a world pool description has no valid kind; it is ignored");
            continue;
        }
        if (!IsAdditionalKind(d.objType)) additionalObjectsType.push_back(d.objType);
        poolList.push_back(d);
    }

    _priming = true;
    // Every pool again. The copies of base pools that exist already are kept and made free (they do not
    // depend on the world); per-world kinds are made anew.
    std::array<bool, kKinds> done{};
    for (const PoolData& d : poolList) {
        if (!ValidKind(d.objType)) {
            engine::Log::Errorf("ObjectsPool: a pool description has no valid kind; it is ignored");
            continue;
        }
        const size_t k = static_cast<size_t>(Index(d.objType));
        if (done[k]) continue;  // a world's set and the base default of the same kind: one pool
        done[k] = true;
        Pool& p = poolsByType[k];
        const bool keep = p.exists && !p.perWorld && !IsAdditionalKind(d.objType) && !p.pool.empty();
        if (keep) {
            for (size_t i = 0; i < p.pool.size(); ++i) Release(p, i);
            p.used = 0;
            p.maxUsed = 0;
            continue;
        }
        // A base kind that a world now brings itself: its old copies are replaced.
        for (auto& e : p.pool)
            if (e.gameObject) engine::Object::Destroy(e.gameObject.get());
        InitPool(Data(d.objType) ? *Data(d.objType) : d);
        p.perWorld = IsAdditionalKind(d.objType);
    }
    for (size_t k = 0; k < done.size(); ++k)
        if (!done[k]) {
            for (auto& e : poolsByType[k].pool)
                if (e.gameObject) engine::Object::Destroy(e.gameObject.get());
            poolsByType[k] = Pool{};
        }
    _priming = false;
    engine::Physics::SyncTransforms();
    for (auto& go : _primed) SetActiveTree(go.get(), false);
    _primed.clear();
    _growths = 0;
    _growthsAfterWarmup = 0;
    _builtAt = engine::Time::ElapsedTime();
}

void ObjectsPool::DestroyPoolElements() {
    for (Pool& p : poolsByType) {
        for (auto& e : p.pool)
            if (e.gameObject) engine::Object::Destroy(e.gameObject.get());
        p = Pool{};
    }
    additionalObjects.clear();
    instancesCountersByType.fill(0);
    // The descriptions the last world added go with its copies: the next world starts from the base.
    if (_baseCount >= 0 && _baseCount <= static_cast<int>(poolList.size()))
        poolList.resize(static_cast<size_t>(_baseCount));
    _baseCount = -1;
}

engine::GameObject* ObjectsPool::GetUnusedObjectFromPool(Pool& p, ObjectType type) {
    const int n = static_cast<int>(p.pool.size());
    if (n > 0) {
        const int start = engine::Random::Range(0, n);
        for (int j = 0; j < n; ++j) {
            Pool::PoolObject& e = p.pool[static_cast<size_t>((start + j) % n)];
            // A copy destroyed outside the pool (with the car it rode on, by a scene load) is no longer
            // in use whatever its flag says: never hand it out, make a new one in its place.
            if (!e.isFree && e.gameObject) continue;
            if (!e.gameObject) {
                engine::Log::Warningf("ObjectsPool: a free ", PoolObjectTypeName(type),
                                      " copy was destroyed outside the pool; making a new one");
                engine::GameObject* fresh = MakeCopy(type, 0);
                if (!fresh) continue;
                e.gameObject = fresh;
                CountGrowth();
            }
            if (e.isFree) ++p.used;  // a dead copy still marked used was counted already
            e.isFree = false;
            p.maxUsed = std::max(p.maxUsed, p.used);
            return e.gameObject.get();
        }
    }
    engine::Log::Infof("Pool limit exceeded for ", PoolObjectTypeName(type), " Increasing size of pool now!");
    const int templateIndex =
        type == ObjectType::TrafficVehicle ? engine::Random::Range(0, p.templateCount) : 0;
    engine::GameObject* go = MakeCopy(type, templateIndex);
    if (!go) return nullptr;
    p.pool.push_back({go, false});
    ++p.used;
    p.maxUsed = std::max(p.maxUsed, p.used);
    CountGrowth();
    return go;
}

engine::GameObject* ObjectsPool::GetUnusedObject(ObjectType type) {
    if (!ValidKind(type)) return nullptr;
    Pool& p = poolsByType[static_cast<size_t>(Index(type))];
    if (!p.exists) return nullptr;
    return GetUnusedObjectFromPool(p, type);
}

engine::GameObject* ObjectsPool::RequestObject(ObjectType type) {
    engine::GameObject* go = GetUnusedObject(type);
    if (go) SetActiveTree(go, true);
    return go;
}

void ObjectsPool::CountGrowth() {
    ++_growths;
    if (engine::Time::ElapsedTime() - _builtAt > warmupSeconds) ++_growthsAfterWarmup;
}

int ObjectsPool::MaxUsed(ObjectType type) const {
    return ValidKind(type) ? poolsByType[static_cast<size_t>(Index(type))].maxUsed : 0;
}

void ObjectsPool::Release(Pool& p, size_t index) {
    Pool::PoolObject& e = p.pool[index];
    if (!e.isFree) p.used = std::max(0, p.used - 1);
    e.isFree = true;
    engine::GameObject* go = e.gameObject.get();
    if (!go) return;
    engine::Transform* home = nullptr;
    if (LevelRoot* root = LevelRoot::ExistingInstance()) home = root->Root();
    if (go->transform()->Parent() != home) go->transform()->SetParent(home, true);
    SetActiveTree(go, false);
}

void ObjectsPool::NotifyDestroyingParent(engine::GameObject* currObject, ObjectType type) {
    if (!engine::Alive(currObject) || !ValidKind(type)) return;
    if (type == ObjectType::TrafficVehicle || type == ObjectType::Police)
        currObject->SendMessage(msg::OnResetVehicle, {}, kOptional);
    Pool& p = poolsByType[static_cast<size_t>(Index(type))];
    if (!p.exists) return;
    for (size_t i = 0; i < p.pool.size(); ++i)
        if (p.pool[i].gameObject.get() == currObject) {
            // Handing back a copy that is free already (twice by two owners) changes nothing.
            if (!p.pool[i].isFree) Release(p, i);
            return;
        }
}

void ObjectsPool::NotifyDestroyingExplosion(engine::GameObject* parent) {
    if (parent) {
        if (!engine::Alive(parent)) return;
        engine::Transform* t = parent->transform();
        // Walk backwards: releasing a child detaches it.
        for (int i = t->ChildCount(); i-- > 0;) {
            engine::GameObject* child = t->GetChild(i)->gameObject();
            const std::string& name = child->Name();
            ObjectType kind = ObjectType::Count;
            if (name.find("Explosion") != std::string::npos) kind = ObjectType::Explosion;
            if (name.find("Smoke") != std::string::npos) kind = ObjectType::Smoke;
            if (name.find("CarExplosion") != std::string::npos) kind = ObjectType::CarExplosion;
            if (kind == ObjectType::Count) continue;
            Pool& p = poolsByType[static_cast<size_t>(Index(kind))];
            for (size_t k = 0; k < p.pool.size(); ++k)
                if (p.pool[k].gameObject.get() == child) {
                    Release(p, k);
                    break;
                }
        }
        return;
    }
    for (ObjectType kind : {ObjectType::Explosion, ObjectType::Smoke, ObjectType::Sparks}) {
        Pool& p = poolsByType[static_cast<size_t>(Index(kind))];
        for (size_t k = 0; k < p.pool.size(); ++k)
            if (!p.pool[k].isFree) Release(p, k);
    }
}

void ObjectsPool::ReleaseAttachedTo(engine::GameObject* obj) {
    if (!engine::Alive(obj)) return;
    engine::Transform* t = obj->transform();
    for (int i = t->ChildCount(); i-- > 0;) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        bool released = false;
        for (Pool& p : poolsByType) {
            for (size_t k = 0; k < p.pool.size() && !released; ++k)
                if (p.pool[k].gameObject.get() == child) {
                    Release(p, k);
                    released = true;
                }
            if (released) break;
        }
        if (!released) ReleaseAttachedTo(child);
    }
}

void ObjectsPool::EffectFinshed(engine::GameObject* effectGO) {
    if (!engine::Alive(effectGO)) return;
    auto* fx = effectGO->GetComponent<EffectActivity>();
    NotifyDestroyingParent(effectGO, fx ? fx->effectType : ObjectType::Count);
}

void ObjectsPool::RequestEffect(engine::Transform* spawnTransform, engine::Vec3 offset, ObjectType type,
                                bool parentToTransform) {
    if (!spawnTransform) return;
    engine::GameObject* go = GetUnusedObject(type);
    if (!go) return;
    if (type == ObjectType::Smoke) offset.y += 1;
    if (type == ObjectType::Explosion) offset.y += 0.5f;
    SetActiveTree(go, true);
    EffectActivity::EffectSpawnParameters params(spawnTransform, offset, parentToTransform);
    go->SendMessage(msg::Spawn, engine::MessageArg::Of(params));
}

void ObjectsPool::RequestEffectInPoint(engine::Vec3 point, engine::Vec3 /*offset*/, ObjectType type) {
    engine::GameObject* go = GetUnusedObject(type);
    if (!go) return;
    SetActiveTree(go, true);
    go->SendMessage(msg::SpawnInPoint, point);
}

bool ObjectsPool::IsInUse(const engine::GameObject* obj, ObjectType type) const {
    if (!obj || !ValidKind(type)) return false;
    const Pool& p = poolsByType[static_cast<size_t>(Index(type))];
    for (const auto& e : p.pool)
        if (e.gameObject.get() == obj) return !e.isFree;
    return false;
}

int ObjectsPool::UsedCount(ObjectType type) const {
    if (!ValidKind(type)) return 0;
    const Pool& p = poolsByType[static_cast<size_t>(Index(type))];
    return static_cast<int>(
        std::count_if(p.pool.begin(), p.pool.end(), [](const auto& e) { return !e.isFree; }));
}

int ObjectsPool::PoolSize(ObjectType type) const {
    if (!ValidKind(type)) return 0;
    return static_cast<int>(poolsByType[static_cast<size_t>(Index(type))].pool.size());
}

void ObjectsPool::OnDestroy() {
    Singleton<ObjectsPool>::OnDestroy();
}

}  // namespace game

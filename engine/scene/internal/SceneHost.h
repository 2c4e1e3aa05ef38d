#pragma once
// What the scene code (objects, components, routines, prefabs, scenes) asks of the engine that runs
// it. The engine implements this; nothing outside engine/ includes it (the layer check refuses an
// include of any engine internal/ header from game/, content/ or app/).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace engine {
class Component;
class GameObject;
class Object;
}  // namespace engine

namespace engine::detail {

class SceneHost {
public:
    // The running engine, or null outside one.
    static SceneHost* Current() { return current_; }

    virtual const std::vector<std::unique_ptr<GameObject>>& Objects() const = 0;
    // Tells every subsystem that the scene moved back by (dx, dy, dz) (Subsystem::ShiftOrigin).
    virtual void ShiftSubsystemsOrigin(float dx, float dy, float dz) = 0;
    virtual bool InFrame() const = 0;

    virtual GameObject* NewObject(std::string_view name, Scene* scene) = 0;
    virtual void RegisterComponent(Component* c) = 0;
    virtual void QueueStart(Component* c) = 0;
    virtual void QueueDestroy(Object* obj, float delay) = 0;
    virtual void DestroyNow(Object* obj) = 0;
    virtual void OnObjectDeactivated(GameObject* go) = 0;
    // Objects made inside a construction scope (a prefab or scene builder) wake together at its end.
    virtual bool Constructing() const = 0;
    virtual void BeginConstruction() = 0;
    virtual void EndConstruction() = 0;
    virtual void DeferAwake(GameObject* go) = 0;
    // Awake if needed, then OnEnable when enabled.
    virtual void ActivateComponent(Component* c) = 0;
    virtual void DeactivateComponent(Component* c) = 0;

    virtual RoutineHandle StartRoutine(Component* owner, Routine routine, std::string_view name) = 0;
    virtual void StopRoutine(RoutineHandle h) = 0;
    virtual void StopRoutines(Component* owner, std::string_view name, bool all) = 0;

    virtual Scene* ActiveScene() const = 0;
    virtual Scene* Persistent() = 0;
    virtual void LoadSceneNow(int buildIndex) = 0;
    virtual void RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) = 0;

protected:
    SceneHost() = default;
    ~SceneHost() = default;
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;
    static void SetCurrent(SceneHost* host) { current_ = host; }

private:
    static inline SceneHost* current_ = nullptr;
};

// The scenes registered with SceneManager, by build index (defined with the registry in Scene.cpp).
const std::string& SceneNameAt(int index);
const SceneManager::Builder& SceneBuilderAt(int index);

}  // namespace engine::detail

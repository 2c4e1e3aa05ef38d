#pragma once
// The engine instance: owns every scene object, runs the frame loop and its subsystems.
//
// One frame runs the phases of engine/core/Subsystem.h in order: platform events; input; time (the
// frame's delta, then the game's clocks); UI events; Start of new components and as many fixed steps as
// the scaled time needs (each: FixedUpdate of every component, every subsystem's FixedStep (physics and
// its contacts), then routines waiting for a fixed step); Start, Update and routines; LateUpdate;
// render and present; end-of-frame routines, deferred destruction and scene loads; audio. In each phase
// the engine's own work comes first, then the RunFrame of the subsystems of that phase.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/internal/SceneHost.h"

namespace engine {

// The window and its events, or nothing when headless.
class Platform {
public:
    virtual ~Platform() = default;
    // Handles pending events (input, focus, pause, resize, quit) for this frame.
    virtual void PumpEvents() {}
    // Shows the rendered frame; windowed platforms wait here for vsync or the frame cap.
    virtual void Present() {}
    virtual bool IsHeadless() const { return true; }
};

struct EngineConfig {
    // Headless runs use a virtual clock: each frame advances real time by `frameStep`.
    bool virtualClock = true;
    double frameStep = 1.0 / 60.0;
};

// The scene code reaches the engine through detail::SceneHost (engine/scene/internal); those calls are
// private here, so game code holding an Engine cannot make objects or routines behind the scene's back.
class Engine final : private detail::SceneHost {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }

    const EngineConfig& Config() const { return config_; }
    // Switches to the virtual clock (a windowed start that fell back to headless). Takes effect
    // from the next frame.
    void UseVirtualClock() { config_.virtualClock = true; }
    void SetPlatform(std::unique_ptr<Platform> p);
    Platform* GetPlatform() const { return platform_.get(); }
    // Subsystems run phase by phase (Subsystem::Phase), those of one phase in the order added. The
    // engine owns them.
    template <typename T>
    T* AddSubsystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        subsystems_.push_back(std::move(s));
        return raw;
    }
    template <typename T>
    T* GetSubsystem() const {
        for (const auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // The process is about to end: shuts the subsystems down (sound stops), destroys every object
    // (their OnDestroy handlers run, the game's last save among them) and runs the shutdown hooks (the
    // profile store commits and closes), but keeps the subsystems and the platform. Their teardown
    // (GL objects one by one, the GL context, the window, the display connection, the sound device,
    // the physics world) only gives back memory and handles that the operating system takes back at
    // once when the process ends, and costs a window tens of milliseconds. No frame may run after it;
    // deleting the engine afterwards is still safe.
    void EndForExit();
    // Runs one frame. Returns false once quitting was requested.
    bool Frame();
    // Runs frames until `seconds` of real (virtual, when headless) time have passed or quit.
    void RunFor(double seconds);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // True while a scene load takes down the objects of the scene it replaces.
    bool UnloadingScene() const { return unloadingScene_; }
    bool InFrame() const override { return inFrame_; }

    // Application events, delivered to every component of every active object.
    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);
    bool ApplicationPaused() const { return appPaused_; }
    bool ApplicationFocused() const { return appFocused_; }

    // Every object, in creation order (destroyed ones removed at the end of each frame).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const override { return objects_; }
    void ShiftSubsystemsOrigin(float dx, float dy, float dz) override {
        for (const auto& s : subsystems_) s->ShiftOrigin(dx, dy, dz);
    }
    size_t LiveObjectCount() const;

    // Called when an engine shuts down; class-wide game state (singletons) registers resets here.
    static void AddResetHook(std::function<void()> hook);

private:
    // detail::SceneHost
    GameObject* NewObject(std::string_view name, Scene* scene) override;
    void RegisterComponent(Component* c) override;
    void QueueStart(Component* c) override;
    void QueueDestroy(Object* obj, float delay) override;
    void DestroyNow(Object* obj) override;
    void OnObjectDeactivated(GameObject* go) override;
    bool Constructing() const override { return constructionDepth_ > 0; }
    void BeginConstruction() override { ++constructionDepth_; }
    void EndConstruction() override;
    void DeferAwake(GameObject* go) override { pendingAwake_.push_back(go); }
    void ActivateComponent(Component* c) override;
    void DeactivateComponent(Component* c) override;
    RoutineHandle StartRoutine(Component* owner, Routine routine, std::string_view name) override;
    void StopRoutine(RoutineHandle h) override;
    void StopRoutines(Component* owner, std::string_view name, bool all) override;
    Scene* ActiveScene() const override { return activeScene_; }
    Scene* Persistent() override { return &persistent_; }
    void LoadSceneNow(int buildIndex) override;
    void RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) override;

    // Shuts the subsystems down and destroys every object and routine (once).
    void EndObjects();
    void RunPendingStarts();
    std::vector<Ref<Component>> AwakeComponentsOfActiveObjects() const;
    void RunUpdates(unsigned hook);
    void ResumeRoutines(RoutineWait phase);
    void ProcessDestroyQueue();
    void ProcessSceneLoads();
    void DestroyTree(GameObject* go);
    void DestroyComponent(Component* c);
    void FreeDead();
    double ReadClock();
    void RunSubsystems(FramePhase phase);
    void AdvanceTime(double realDelta);
    void RunFixedSteps();

    static inline Engine* current_ = nullptr;
    EngineConfig config_;
    std::unique_ptr<Platform> platform_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updateList_, fixedList_, lateList_;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> pendingAwake_;
    struct PendingDestroy {
        Ref<Object> obj;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    bool deadPending_ = false;
    int constructionDepth_ = 0;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;  // entries of routines that ended
    RoutineHandle nextRoutine_ = 1;

    Scene persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<std::unique_ptr<Scene>> scenes_;
    struct SceneLoad {
        int index;
        std::shared_ptr<AsyncOperation> op;
        int framesWaited = 0;
    };
    std::vector<SceneLoad> sceneLoads_;

    std::chrono::steady_clock::time_point clockStart_;
    double lastClock_ = 0;
    bool quitRequested_ = false;
    bool objectsEnded_ = false;
    bool unloadingScene_ = false;
    bool inFrame_ = false;
    bool appPaused_ = false;
    bool appFocused_ = true;
};

}  // namespace engine

#pragma once
// The engine instance: owns every scene object, runs the frame loop and its subsystems.
//
// One frame: platform events, subsystems' BeginFrame (input), as many fixed steps as the scaled time
// needs (each: FixedUpdate of every component, subsystems' FixedStep (physics and its contacts), then
// routines waiting for a fixed step), Start of new components, Update, routines, LateUpdate,
// subsystems' Render, end-of-frame routines, deferred destruction and scene loads, subsystems'
// EndFrame (audio).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace engine {

// A piece of the platform with a place in the frame (physics, renderer, audio, input).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* SubsystemName() const = 0;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Before the engine destroys all objects at shutdown.
    virtual void Shutdown() {}
};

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

class Engine {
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
    // Subsystems run in the order added. The engine owns them.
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

    // Runs one frame. Returns false once quitting was requested.
    bool Frame();
    // Runs frames until `seconds` of real (virtual, when headless) time have passed or quit.
    void RunFor(double seconds);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    bool InFrame() const { return inFrame_; }

    // Application events, delivered to every component of every active object.
    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);
    bool ApplicationPaused() const { return appPaused_; }
    bool ApplicationFocused() const { return appFocused_; }

    // Every object, in creation order (destroyed ones removed at the end of each frame).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    size_t LiveObjectCount() const;

    // Called when an engine shuts down; class-wide game state (singletons) registers resets here.
    static void AddResetHook(std::function<void()> hook);

    // internal: used by the scene code
    GameObject* NewObject(std::string_view name, Scene* scene);
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    void OnObjectDeactivated(GameObject* go);
    bool Constructing() const { return constructionDepth_ > 0; }
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();
    void DeferAwake(GameObject* go) { pendingAwake_.push_back(go); }
    void ActivateComponent(Component* c);  // Awake if needed, then OnEnable when enabled
    void DeactivateComponent(Component* c);
    RoutineHandle StartRoutine(Component* owner, Routine routine, std::string_view name);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(Component* owner, std::string_view name = {}, bool all = true);
    // scene state
    Scene* ActiveScene() const { return activeScene_; }
    Scene* Persistent() { return &persistent_; }
    void LoadSceneNow(int buildIndex);
    void RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op);

private:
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
    bool inFrame_ = false;
    bool appPaused_ = false;
    bool appFocused_ = true;
};

template <typename T>
T* FindObjectOfType(bool includeInactive) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (const auto& go : e->Objects()) {
        if (go->IsDestroyed() || (!includeInactive && !go->ActiveInHierarchy())) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (const auto& go : e->Objects()) {
        if (go->IsDestroyed() || (!includeInactive && !go->ActiveInHierarchy())) continue;
        go->GetComponents(out);
    }
    return out;
}

// Settings of the running application that the game may read or set.
class Application {
public:
    enum class RuntimePlatform { Desktop, Android, IPhone, Web };
    static RuntimePlatform Platform() { return platform_; }
    static void SetPlatform(RuntimePlatform p) { platform_ = p; }
    static bool IsHeadless() { return headless_; }
    static void SetHeadless(bool h) { headless_ = h; }
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static bool RunInBackground() { return runInBackground_; }
    static void SetRunInBackground(bool v) { runInBackground_ = v; }
    static void Quit();
    static bool IsQuitting() { return quitting_; }
    static void SetQuitting(bool q) { quitting_ = q; }
    // Folder of the player's data (the profile store), created on first use.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Folder of the game's authored data files (the configuration and its tables), read by name. Set by
    // the content at start-up; empty means the current directory.
    static const std::string& ResourcesPath();
    static void SetResourcesPath(std::string path);
    // Folder that holds the running executable (empty when it cannot be told).
    static std::string ExecutableDirectory();

private:
    static inline RuntimePlatform platform_ = RuntimePlatform::Desktop;
    static inline bool headless_ = true;
    static inline int targetFrameRate_ = -1;
    static inline bool runInBackground_ = false;
    static inline bool quitting_ = false;
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int SleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int v) { sleepTimeout_ = v; }
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    static bool FullScreen() { return fullScreen_; }
    static void SetFullScreen(bool f) { fullScreen_ = f; }

private:
    static inline int sleepTimeout_ = SystemSetting;
    static inline int width_ = 1280, height_ = 720;
    static inline bool fullScreen_ = false;
};

}  // namespace engine

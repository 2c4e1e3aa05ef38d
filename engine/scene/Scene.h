#pragma once
// Scenes are built by code: a scene is a name, a build index and a builder that makes its objects.
// Loading a scene destroys the objects of the loaded one (except those kept with DontDestroyOnLoad)
// and runs the builder; asynchronous loading reports progress and holds at 0.9 until activation is
// allowed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Scene {
public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsLoaded() const { return loaded_; }
    // The live root objects of this scene, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    friend class Engine;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
};

class AsyncOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool v) { allowActivation_ = v; }

    // co_await op; inside a routine waits until it is done.
    bool await_ready() const noexcept { return done_; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { detail::SetWaitAsync(h, this); }
    void await_resume() const noexcept {}

private:
    friend class SceneManager;
    friend class Engine;
    int sceneIndex_ = -1;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // Registers a scene; build indices follow registration order. Returns the build index.
    static int Register(std::string_view name, Builder builder);
    static int SceneCountInBuildSettings();
    static int BuildIndexOf(std::string_view name);  // -1 when unknown

    // Loads at once when no frame is running, otherwise at the end of the current frame.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    static Scene* GetActiveScene();
    // The scene of objects kept across loads.
    static Scene* PersistentScene();
    static void ClearRegistry();
};

// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);
// Gives an object kept with DontDestroyOnLoad (its whole tree, from its root) back to the active scene,
// so that the next scene load takes it down with that scene.
void MoveToActiveScene(GameObject* obj);

}  // namespace engine

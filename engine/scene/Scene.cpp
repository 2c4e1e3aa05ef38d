/*
 * Keeps the process-wide list of scenes that can be loaded and passes load requests to the running
 * engine. A scene's place in the list is its build index, so loading by name looks up the index
 * and then takes the index path. The load itself belongs to the SceneHost; the code here checks
 * the index and chooses between loading now and queueing. Object trees move between the persistent
 * and the active scene by rewriting each object's scene pointer.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/internal/SceneHost.h"

namespace engine {
namespace {
struct SceneEntry {
    std::string name;
    SceneManager::Builder builder;
};
// Built on first use, so scenes can be registered from static initializers in other source files
// whatever their order.
std::vector<SceneEntry>& Registry() {
    static std::vector<SceneEntry> r;
    return r;
}
}  // namespace

namespace detail {
// The index must be valid, as nothing is checked here; the reference holds until the registry
// grows or is cleared.
const std::string& SceneNameAt(int index) {
    return Registry()[static_cast<size_t>(index)].name;
}
const SceneManager::Builder& SceneBuilderAt(int index) {
    return Registry()[static_cast<size_t>(index)].builder;
}
}  // namespace detail

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (detail::SceneHost* e = detail::SceneHost::Current())
        for (const auto& go : e->Objects())
            if (!go->IsDestroyed() && go->GetScene() == this && !go->transform()->Parent())
                out.push_back(go.get());
    return out;
}

int SceneManager::Register(std::string_view name, Builder builder) {
    auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) {
            // A known name keeps its index and gets the new builder: with Menu at 0 and Race at 1,
            // registering Menu again returns 0 and Race stays 1.
            r[i].builder = std::move(builder);
            return static_cast<int>(i);
        }
    r.push_back({std::string(name), std::move(builder)});
    return static_cast<int>(r.size() - 1);
}

int SceneManager::SceneCountInBuildSettings() {
    return static_cast<int>(Registry().size());
}

int SceneManager::BuildIndexOf(std::string_view name) {
    auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::ClearRegistry() {
    Registry().clear();
}

void SceneManager::LoadScene(std::string_view name) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Errorf("Scene '", name,
                    "' couldn't be loaded because it has not been added to the build settings or the "
                    "AssetBundle has not been loaded.");
        return;
    }
    LoadScene(i);
}

void SceneManager::LoadScene(int buildIndex) {
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e) return;
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Errorf("Cannot load scene: invalid scene build index ", buildIndex);
        return;
    }
    // Inside a frame the load is only requested, because code still running may use the objects a
    // load destroys. No operation is passed, since the caller gets nothing to wait on.
    if (e->InFrame())
        e->RequestSceneLoad(buildIndex, nullptr);
    else
        e->LoadSceneNow(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Errorf("Scene '", name,
                    "' couldn't be loaded because it has not been added to the build settings.");
        return nullptr;
    }
    return LoadSceneAsync(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e || buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Errorf("Cannot load scene: invalid scene build index ", buildIndex);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex_ = buildIndex;
    // Queued even when no frame is running, unlike LoadScene. Host and caller share the operation,
    // so its index is set before it is handed over.
    e->RequestSceneLoad(buildIndex, op);
    return op;
}

Scene* SceneManager::GetActiveScene() {
    detail::SceneHost* e = detail::SceneHost::Current();
    return e ? e->ActiveScene() : nullptr;
}

Scene* SceneManager::PersistentScene() {
    detail::SceneHost* e = detail::SceneHost::Current();
    return e ? e->Persistent() : nullptr;
}

void DontDestroyOnLoad(GameObject* obj) {
    detail::SceneHost* e = detail::SceneHost::Current();
    if (!e || !Alive(obj)) return;
    // Starts at the root even when given a child, which keeps the whole tree in one scene.
    Transform* root = obj->transform()->Root();
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->scene_ = e->Persistent();
        for (Transform* c : t->Children()) stack.push_back(c);
    }
}

void MoveToActiveScene(GameObject* obj) {
    detail::SceneHost* e = detail::SceneHost::Current();
    // Without an active scene the tree stays where it is rather than getting a null scene.
    if (!e || !Alive(obj) || !e->ActiveScene()) return;
    std::vector<Transform*> stack{obj->transform()->Root()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->scene_ = e->ActiveScene();
        for (Transform* c : t->Children()) stack.push_back(c);
    }
}

}  // namespace engine

#include "engine/app/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/RoutineEntry.h"
#include "engine/scene/WorldOrigin.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void Engine::AddResetHook(std::function<void()> hook) {
    ResetHooks().push_back(std::move(hook));
}

Engine::Engine(EngineConfig config) : config_(config) {
    current_ = this;
    SetCurrent(this);
    Application::SetQuitHandler([this] { RequestQuit(); });
    Time::ResetForTests();
    WorldOrigin::Reset();
    Application::SetQuitting(false);
    clockStart_ = std::chrono::steady_clock::now();
    persistent_.name_ = "DontDestroyOnLoad";
    persistent_.loaded_ = true;
    auto untitled = std::make_unique<Scene>();
    untitled->name_ = "Untitled";
    untitled->loaded_ = true;
    activeScene_ = untitled.get();
    scenes_.push_back(std::move(untitled));
}

Engine::~Engine() {
    EndObjects();
    while (!subsystems_.empty()) subsystems_.pop_back();
    platform_.reset();
    for (auto& h : ResetHooks()) h();
    Time::ResetForTests();
    if (current_ == this) {
        current_ = nullptr;
        SetCurrent(nullptr);
        Application::SetQuitHandler({});
    }
}

void Engine::EndObjects() {
    if (objectsEnded_) return;
    objectsEnded_ = true;
    Application::SetQuitting(true);
    for (auto& s : subsystems_) s->Shutdown();
    // OnDestroy handlers may make objects (a late singleton lookup); a few passes end it.
    for (int pass = 0; pass < 4 && LiveObjectCount() > 0; ++pass) {
        std::vector<GameObject*> roots;
        for (const auto& go : objects_)
            if (!go->IsDestroyed() && !go->transform()->Parent()) roots.push_back(go.get());
        for (GameObject* r : roots) DestroyTree(r);
        FreeDead();
    }
    for (auto& r : routines_)
        if (r->root) r->root.destroy();
    routines_.clear();
    objects_.clear();
}

void Engine::EndForExit() {
    EndObjects();
    // The hooks close the profile store (its last save committed) and reset class-wide state; the
    // destructor, if it still runs, finds nothing left for them to do.
    for (auto& h : ResetHooks()) h();
}

void Engine::SetPlatform(std::unique_ptr<Platform> p) {
    platform_ = std::move(p);
}

size_t Engine::LiveObjectCount() const {
    size_t n = 0;
    for (const auto& go : objects_)
        if (!go->IsDestroyed()) ++n;
    return n;
}

double Engine::ReadClock() {
    if (config_.virtualClock) return lastClock_ + config_.frameStep;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart_).count();
}

GameObject* Engine::NewObject(std::string_view name, Scene* scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = std::string(name);
    raw->scene_ = scene ? scene : activeScene_;
    auto t = std::make_unique<Transform>();
    t->gameObject_ = raw;
    t->awoken_ = true;
    t->started_ = true;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    objects_.push_back(std::move(go));
    if (Constructing()) DeferAwake(raw);
    return raw;
}

void Engine::RegisterComponent(Component* c) {
    if (c->hooks_ & Component::kUpdate) updateList_.push_back(c);
    if (c->hooks_ & Component::kFixedUpdate) fixedList_.push_back(c);
    if (c->hooks_ & Component::kLateUpdate) lateList_.push_back(c);
}

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void Engine::ActivateComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go->ActiveInHierarchy() || c->IsDestroyed()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (c->IsDestroyed() || !go->ActiveInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableDelivered_) {
        c->enableDelivered_ = true;
        c->OnEnable();
        if (!c->IsDestroyed()) QueueStart(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        c->OnDisable();
    }
}

void Engine::OnObjectDeactivated(GameObject* go) {
    // ownerRef first: a routine's owner may already be freed (the entry goes at the next FreeDead).
    for (auto& r : routines_)
        if (!r->stopped && r->ownerRef && r->owner->gameObject_ == go) r->stopped = true;
}

void Engine::EndConstruction() {
    if (--constructionDepth_ > 0) return;
    // Awake/OnEnable for everything made inside the scope, in creation order. A handler that opens a
    // scope of its own (Instantiate inside Awake) finishes that scope's objects before it returns; it
    // must not touch this batch, or the component whose Awake is running would get OnEnable early.
    std::vector<GameObject*> batch;
    batch.swap(pendingAwake_);
    for (size_t i = 0; i < batch.size(); ++i) {
        GameObject* go = batch[i];
        if (go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
        for (size_t k = 0; k < go->components_.size(); ++k) {
            Component* c = go->components_[k].get();
            if (!c->IsDestroyed()) ActivateComponent(c);
            if (go->IsDestroyed() || !go->ActiveInHierarchy()) break;
        }
    }
    // Keep the buffer for the next batch unless a handler started one meanwhile.
    if (pendingAwake_.empty()) {
        batch.clear();
        pendingAwake_.swap(batch);
    }
}

void Engine::QueueDestroy(Object* obj, float delay) {
    destroyQueue_.push_back({Ref<Object>(obj), Time::ElapsedTime() + std::max(0.0f, delay)});
}

void Engine::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error(
                "Destroying the transform component is not permitted. Destroy the game object instead.");
            return;
        }
        DestroyComponent(c);
    }
}

void Engine::DestroyComponent(Component* c) {
    // `destroying_`: OnDestroy that destroys its own object (or component) again must not run twice.
    if (c->IsDestroyed() || c->destroying_) return;
    c->destroying_ = true;
    DeactivateComponent(c);
    StopRoutines(c, {}, true);
    if (c->awoken_) c->OnDestroy();
    StopRoutines(c, {}, true);  // routines started from OnDestroy end with their owner
    c->MarkDead();
    deadPending_ = true;
}

void Engine::DestroyTree(GameObject* go) {
    if (go->IsDestroyed() || go->destroying_) return;
    go->destroying_ = true;
    auto detach = [](GameObject* g) {
        if (Transform* p = g->transform_->parent_) {
            p->RemoveChild(g->transform_);
            g->transform_->parent_ = nullptr;
        }
    };
    // Children first, so that a parent's OnDestroy sees its tree already gone. Taken from the live list:
    // a child's OnDestroy may re-parent a sibling elsewhere (it then survives) or add new children.
    auto destroyChildren = [this, go] {
        auto& children = go->transform_->children_;
        while (!children.empty()) {
            Transform* c = children.front();
            children.erase(children.begin());
            c->parent_ = nullptr;
            DestroyTree(c->gameObject());
        }
    };
    detach(go);
    destroyChildren();
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (!c->IsDestroyed() && c != go->transform_) DestroyComponent(c);
    }
    // OnDestroy handlers may have parented objects under this one or moved it under another: neither
    // may keep a pointer to it once it is freed.
    destroyChildren();
    detach(go);
    go->transform_->MarkDead();
    go->MarkDead();
    deadPending_ = true;
}

void Engine::ProcessDestroyQueue() {
    if (destroyQueue_.empty()) return;
    // In place, so that a pending delayed Destroy costs no allocation per frame. Entries queued by
    // OnDestroy handlers land after `n` and wait for the next frame.
    double now = Time::ElapsedTime();
    size_t n = destroyQueue_.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        PendingDestroy d = std::move(destroyQueue_[i]);
        Object* o = d.obj.get();
        if (!o) continue;
        if (d.at > now + 1e-9) {
            destroyQueue_[kept++] = std::move(d);
            continue;
        }
        DestroyNow(o);
    }
    for (size_t i = n; i < destroyQueue_.size(); ++i) destroyQueue_[kept++] = std::move(destroyQueue_[i]);
    destroyQueue_.erase(destroyQueue_.begin() + static_cast<std::ptrdiff_t>(kept), destroyQueue_.end());
}

void Engine::FreeDead() {
    if (!deadPending_) return;
    deadPending_ = false;
    auto deadC = [](Component* c) { return c->IsDestroyed(); };
    std::erase_if(updateList_, deadC);
    std::erase_if(fixedList_, deadC);
    std::erase_if(lateList_, deadC);
    std::erase_if(startQueue_, deadC);
    std::erase_if(pendingAwake_, [](GameObject* g) { return g->IsDestroyed(); });
    // Routines of dead owners were stopped; drop them before their owners' memory goes.
    // Their entries are kept for the next routines started, so starting one costs no allocation.
    size_t keep = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<RoutineEntry>& r = routines_[i];
        const bool dead = (r->stopped || r->wait == RoutineWait::Done) && !r->running;
        if (!dead) {
            if (keep != i) routines_[keep] = std::move(r);
            ++keep;
            continue;
        }
        if (r->root) r->root.destroy();
        r->root = {};
        r->current = {};
        r->pred = nullptr;
        r->ownerRef.reset();
        spareRoutines_.push_back(std::move(r));
    }
    routines_.resize(keep);
    for (auto& go : objects_) {
        if (go->IsDestroyed()) continue;
        std::erase_if(go->components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->IsDestroyed(); });
}

void Engine::RunPendingStarts() {
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->IsDestroyed() || c->started_) continue;
        if (!c->enableDelivered_) continue;
        c->started_ = true;
        c->Start();
    }
    std::erase_if(startQueue_, [](Component* c) {
        if (c->IsDestroyed() || c->started_ || !c->enableDelivered_) {
            c->startQueued_ = false;
            return true;
        }
        return false;
    });
}

void Engine::RunUpdates(unsigned hook) {
    std::vector<Component*>& list =
        hook == Component::kUpdate ? updateList_ : (hook == Component::kFixedUpdate ? fixedList_ : lateList_);
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (c->IsDestroyed() || !c->started_ || !c->enableDelivered_) continue;
        switch (hook) {
            case Component::kUpdate:
                c->Update();
                break;
            case Component::kFixedUpdate:
                c->FixedUpdate();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
}

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine, std::string_view name) {
    if (!routine.Valid()) return 0;
    std::unique_ptr<RoutineEntry> entry;
    if (!spareRoutines_.empty()) {
        entry = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
    } else {
        entry = std::make_unique<RoutineEntry>();
    }
    RoutineEntry* e = entry.get();
    e->id = nextRoutine_++;
    e->owner = owner;
    e->ownerRef = Ref<Component>(owner);
    e->name.assign(name);
    e->until = 0;
    e->op = nullptr;
    e->frame = 0;
    e->fixedStep = 0;
    e->stopped = false;
    e->root = routine.Release();
    e->root.promise().entry = e;
    e->current = e->root;
    routines_.push_back(std::move(entry));
    e->running = true;
    e->wait = RoutineWait::Running;
    e->current.resume();
    e->running = false;
    RoutineHandle id = e->id;
    if (e->wait == RoutineWait::Done || e->stopped) deadPending_ = true;
    return id;
}

void Engine::StopRoutine(RoutineHandle h) {
    for (auto& r : routines_)
        if (r->id == h) {
            r->stopped = true;
            deadPending_ = true;
        }
}

void Engine::StopRoutines(Component* owner, std::string_view name, bool all) {
    for (auto& r : routines_)
        if (r->owner == owner && (all || r->name == name)) {
            r->stopped = true;
            deadPending_ = true;
        }
}

void Engine::ResumeRoutines(RoutineWait phase) {
    int64_t frame = Time::FrameCount();
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped || e->running || e->wait == RoutineWait::Done) continue;
        if (!e->ownerRef || !e->owner->gameObject_->ActiveInHierarchy()) {
            e->stopped = true;
            deadPending_ = true;
            continue;
        }
        bool ready = false;
        if (phase == RoutineWait::FixedUpdate) {
            ready = e->wait == RoutineWait::FixedUpdate && Time::FixedStepCount() > e->fixedStep;
        } else if (phase == RoutineWait::EndOfFrame) {
            ready = e->wait == RoutineWait::EndOfFrame;
        } else if (e->frame < frame) {
            switch (e->wait) {
                case RoutineWait::NextFrame:
                    ready = true;
                    break;
                case RoutineWait::Seconds:
                    ready = Time::ElapsedTime() >= e->until - 1e-9;
                    break;
                case RoutineWait::Realtime:
                    ready = Time::RealtimeSinceStartup() >= e->until - 1e-9;
                    break;
                case RoutineWait::Until:
                    ready = e->op ? e->op->IsDone() : e->pred();
                    break;
                case RoutineWait::While:
                    ready = !e->pred();
                    break;
                default:
                    break;
            }
        }
        if (!ready) continue;
        e->running = true;
        e->wait = RoutineWait::Running;
        e->current.resume();
        e->running = false;
        if (e->wait == RoutineWait::Done || e->stopped) deadPending_ = true;
    }
}

void Engine::RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) {
    sceneLoads_.push_back({buildIndex, std::move(op), 0});
}

void Engine::LoadSceneNow(int buildIndex) {
    Scene* old = activeScene_;
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->IsDestroyed() && go->scene_ == old && !go->transform()->Parent()) roots.push_back(go.get());
    unloadingScene_ = true;
    for (GameObject* r : roots) DestroyTree(r);
    unloadingScene_ = false;
    // No FreeDead here: a load outside the frame may come from a handler, a routine or an Awake whose
    // object has just been destroyed and is still on the stack. The memory goes at the end of a frame.
    old->loaded_ = false;
    auto scene = std::make_unique<Scene>();
    scene->name_ = detail::SceneNameAt(buildIndex);
    scene->buildIndex_ = buildIndex;
    scene->loaded_ = true;
    activeScene_ = scene.get();
    // Keep old Scene records alive: objects may still compare against them until freed.
    scenes_.push_back(std::move(scene));
    Log::Infof("Loading scene '", activeScene_->name_, "'");
    const SceneManager::Builder& build = detail::SceneBuilderAt(buildIndex);
    if (build) {
        ConstructionScope scope;
        build(*activeScene_);
    }
}

void Engine::ProcessSceneLoads() {
    if (sceneLoads_.empty()) return;
    // In place (a load holding at 0.9 costs no allocation per frame). Asynchronous loads run one after
    // the other: a second request waits for the first to finish instead of loading in the same frame.
    // Requests made by a scene's builder land after `n` and wait for the next frame.
    size_t n = sceneLoads_.size();
    size_t kept = 0;
    bool asyncAhead = false;
    for (size_t i = 0; i < n; ++i) {
        SceneLoad l = std::move(sceneLoads_[i]);
        if (!l.op) {
            LoadSceneNow(l.index);
            continue;
        }
        if (!asyncAhead) {
            ++l.framesWaited;
            l.op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(l.framesWaited));
            if (l.op->progress_ >= 0.9f && l.op->allowActivation_) {
                LoadSceneNow(l.index);
                l.op->progress_ = 1.0f;
                l.op->done_ = true;
                continue;
            }
        }
        asyncAhead = true;
        sceneLoads_[kept++] = std::move(l);
    }
    for (size_t i = n; i < sceneLoads_.size(); ++i) sceneLoads_[kept++] = std::move(sceneLoads_[i]);
    sceneLoads_.erase(sceneLoads_.begin() + static_cast<std::ptrdiff_t>(kept), sceneLoads_.end());
}

std::vector<Ref<Component>> Engine::AwakeComponentsOfActiveObjects() const {
    // Taken before any handler runs: a handler may create, destroy or deactivate objects.
    std::vector<Ref<Component>> targets;
    for (const auto& go : objects_)
        if (!go->IsDestroyed() && go->ActiveInHierarchy())
            for (const auto& c : go->components_)
                if (c->awoken_ && !c->IsDestroyed()) targets.emplace_back(c.get());
    return targets;
}

void Engine::SetApplicationPaused(bool paused) {
    appPaused_ = paused;
    for (auto& c : AwakeComponentsOfActiveObjects())
        if (c) c->OnApplicationPause(paused);
}

void Engine::SetApplicationFocus(bool focused) {
    appFocused_ = focused;
    for (auto& c : AwakeComponentsOfActiveObjects())
        if (c) c->OnApplicationFocus(focused);
}

void Engine::RunSubsystems(FramePhase phase) {
    // Index loop: a component made inside a subsystem's step may add a subsystem of its own (it runs
    // this frame when its phase is this one).
    for (size_t i = 0; i < subsystems_.size(); ++i)
        if (subsystems_[i]->Phase() == phase) subsystems_[i]->RunFrame();
}

void Engine::AdvanceTime(double realDelta) {
    float unscaled = static_cast<float>(std::min<double>(realDelta, Time::maxDelta_));
    Time::unscaledDelta_ = unscaled;
    Time::unscaledTime_ += unscaled;
    Time::delta_ = unscaled * Time::timeScale_;
    Time::time_ += Time::delta_;
}

void Engine::RunFixedSteps() {
    RunPendingStarts();
    const double fixedDt = Time::fixedDelta_;
    while (Time::fixedTime_ + fixedDt <= Time::time_ + 1e-9) {
        Time::fixedTime_ += fixedDt;
        Time::inFixed_ = true;
        RunUpdates(Component::kFixedUpdate);
        for (FramePhase phase : kFramePhases)
            for (size_t i = 0; i < subsystems_.size(); ++i)
                if (subsystems_[i]->Phase() == phase) subsystems_[i]->FixedStep(static_cast<float>(fixedDt));
        ++Time::fixedSteps_;
        ResumeRoutines(RoutineWait::FixedUpdate);
        Time::inFixed_ = false;
    }
    if (Time::timeScale_ <= 0) Time::fixedTime_ = Time::time_;
}

bool Engine::Frame() {
    inFrame_ = true;
    double now = ReadClock();
    double realDelta = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    Time::realtime_ = now;

    if (platform_) platform_->PumpEvents();
    RunSubsystems(FramePhase::PlatformEvents);
    RunSubsystems(FramePhase::Input);
    AdvanceTime(realDelta);
    RunSubsystems(FramePhase::Time);
    RunSubsystems(FramePhase::UiEvents);
    RunFixedSteps();
    RunSubsystems(FramePhase::FixedSteps);

    RunPendingStarts();
    RunUpdates(Component::kUpdate);
    ResumeRoutines(RoutineWait::NextFrame);
    RunSubsystems(FramePhase::Update);
    RunUpdates(Component::kLateUpdate);
    RunSubsystems(FramePhase::LateUpdate);
    RunSubsystems(FramePhase::Render);
    if (platform_) platform_->Present();

    ResumeRoutines(RoutineWait::EndOfFrame);
    ProcessDestroyQueue();
    ProcessSceneLoads();
    FreeDead();
    RunSubsystems(FramePhase::Audio);
    ++Time::frameCount_;
    inFrame_ = false;
    return !quitRequested_;
}

void Engine::RunFor(double seconds) {
    double end = Time::RealtimeSinceStartup() + seconds;
    while (!quitRequested_ && Time::RealtimeSinceStartup() < end - 1e-9) Frame();
}

}  // namespace engine

#pragma once
// Base of the components of which one instance serves the whole run (the time manager, the race
// controller, the pools, ...). Instance() hands out the live one, finds it in the scene, or makes an
// object "(singleton) <TypeName>" carrying a new one that survives scene loads. Once a component of the
// type has been destroyed the type is not made again for the rest of the run: Instance() warns and
// returns null (a component that goes with its scene when another scene is loaded does not count). The
// class-wide state is reset when an engine shuts down, so that tests can run many engines in one process.
//
//   class TimeManager : public Singleton<TimeManager> { ... };
//   TimeManager::Instance()->MasterSource();
//
// A derived class that overrides OnDestroy should call Singleton<T>::OnDestroy() (the destruction of the
// instance handed out is noticed without it, that of other components of the type is not).
#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

// A readable, unqualified class name for T ("TimeManager", not "game::TimeManager").
template <typename T>
const std::string& TypeNameOf() {
    static const std::string name = [] {
        const char* raw = typeid(T).name();
        int status = 0;
        char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
        std::string full = (status == 0 && demangled) ? demangled : raw;
        std::free(demangled);
        // Drop namespaces, but not the ones inside template arguments.
        size_t depth = 0, cut = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            char c = full[i];
            if (c == '<') ++depth;
            if (c == '>' && depth > 0) --depth;
            if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
        }
        return full.substr(cut);
    }();
    return name;
}

template <typename T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance() {
        EnsureSingletonResetHook();
        NoticeDestroyedInstance();
        if (applicationIsQuitting) {
            engine::Log::Warningf(
                "[Singleton] Instance '", TypeNameOf<T>(),
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!_instance) {
            _instance = engine::FindObjectOfType<T>();
            if (engine::FindObjectsOfType<T>().size() > 1) return _instance.get();
        }
        if (!_instance) {
            if (!engine::Engine::Current()) return nullptr;
            engine::GameObject* singleton = engine::GameObject::Create("(singleton) " + TypeNameOf<T>());
            T* made = singleton->AddComponent<T>();
            // Awake may already have looked the instance up (and found `made`).
            if (!_instance) _instance = made;
            engine::DontDestroyOnLoad(singleton);
        }
        handedOut = handedOut || _instance;
        return _instance.get();
    }

    // The live instance if there is one (handed out before, or found in the scene); never makes one and
    // never warns. For code that only acts when the component exists.
    static T* ExistingInstance() {
        NoticeDestroyedInstance();
        if (applicationIsQuitting) return nullptr;
        if (!_instance) _instance = engine::FindObjectOfType<T>();
        handedOut = handedOut || _instance;
        return _instance.get();
    }

    // True once a component of this type has been destroyed in this run.
    static bool ApplicationIsQuitting() {
        NoticeDestroyedInstance();
        return applicationIsQuitting;
    }

    void OnDestroy() override {
        EnsureSingletonResetHook();
        _instance.reset();
        // A component that goes with its scene, when another scene replaces it, is not the end of the
        // run: the next scene may bring its own (the game's scene is built again after the prize
        // wheel's). Any other destruction ends the type for the run.
        if (const engine::Engine* e = engine::Engine::Current(); e && e->UnloadingScene()) {
            handedOut = false;
            return;
        }
        applicationIsQuitting = true;
    }

protected:
    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;

private:
    // The instance handed out was destroyed: counts even when a derived OnDestroy forgot to call ours.
    static void NoticeDestroyedInstance() {
        if (handedOut && !_instance) applicationIsQuitting = true;
    }
    static inline bool handedOut = false;

    static void EnsureSingletonResetHook() {
        static bool hooked = false;
        if (hooked) return;
        hooked = true;
        engine::Engine::AddResetHook([] {
            _instance.reset();
            handedOut = false;
            applicationIsQuitting = false;
        });
    }
};

}  // namespace game

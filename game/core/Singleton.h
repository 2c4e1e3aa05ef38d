#pragma once
// One-per-run components: Instance() returns the live component, finds it in the scene, or makes an
// object "(singleton) <type>" carrying a new one. Once destroyed, a type is not made again.
#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/app/Engine.h"
#include "engine/app/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

template <typename T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance() {
        if (applicationIsQuitting) {
            engine::Log::Warningf("[Singleton] Instance '", TypeName(),
                                  "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        RegisterReset();
        std::lock_guard<std::mutex> g(_lock);
        if (!_instance) {
            _instance = engine::FindObjectOfType<T>(true);
            if (engine::FindObjectsOfType<T>(true).size() > 1) return _instance.get();
        }
        if (!_instance) {
            auto* go = engine::GameObject::Create(std::string("(singleton) ") + TypeName());
            _instance = go->AddComponent<T>();
            engine::DontDestroyOnLoad(go);
        }
        return _instance.get();
    }
    static bool Exists() { return static_cast<bool>(_instance) || engine::FindObjectOfType<T>(true) != nullptr; }

    void OnDestroy() override {
        RegisterReset();
        if (_instance.get() == this || !_instance) {
            applicationIsQuitting = true;
            _instance.reset();
        }
    }

    static void ResetForTests() {
        _instance.reset();
        applicationIsQuitting = false;
    }

protected:
    static std::string TypeName() {
        int status = 0;
        char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string n = d ? d : typeid(T).name();
        std::free(d);
        size_t p = n.rfind("::");
        return p == std::string::npos ? n : n.substr(p + 2);
    }
    static void RegisterReset() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        engine::Engine::AddResetHook([] {
            _instance.reset();
            applicationIsQuitting = false;
        });
    }
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
};

}  // namespace game

#pragma once
// The very first launch loads the main scene at once, in the background: on its first frame, while
// "FirstLoad" is 0, it writes 1 there, starts loading `sceneName` with the activation held back, and
// lets the scene in as soon as the load is ready (progress 0.9). On every later launch it does nothing.
// Its object lives across scene loads.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace game {

class MainsceneIntializer : public engine::Behaviour {
public:
    static constexpr const char* kFirstLoadKey = "FirstLoad";

    // Authored.
    std::string sceneName;

    // Working state.
    int firstLoad = 0;  // "FirstLoad" as read at creation
    std::shared_ptr<engine::AsyncOperation> asyncLoad;

    // Whether a first-launch load is under way (the loading bar then leaves the scene change to it).
    static bool Loading();

    void Awake() override;
    void Start() override;

private:
    engine::Routine AllowWhenReady();
    static inline std::weak_ptr<engine::AsyncOperation> pending_;
};

}  // namespace game

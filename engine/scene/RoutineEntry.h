#pragma once
// Internal: the engine's record of one running routine.
#include <functional>
#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class Component;

struct RoutineEntry {
    RoutineHandle id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> current;
    RoutineWait wait = RoutineWait::Running;
    double until = 0;
    std::function<bool()> pred;
    AsyncOperation* op = nullptr;
    int64_t frame = 0;      // frame in which the wait began
    int64_t fixedStep = 0;  // fixed step count when the wait began
    bool running = false;
    bool stopped = false;
};

}  // namespace engine

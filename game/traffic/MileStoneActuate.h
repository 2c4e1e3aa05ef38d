#pragma once
// The trigger of a checkpoint gate: when the player's car drives into it, the page manager is told once
// (more time on the clock, the next checkpoint distance, denser traffic). Entering again before leaving
// does nothing; a gate taken again from the pool starts afresh.
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

class MileStoneActuate : public engine::Behaviour {
public:
    // Working state.
    bool entered = false;
    int crossings = 0;  // checkpoint calls made by this gate

    void OnEnable() override { entered = false; }
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game

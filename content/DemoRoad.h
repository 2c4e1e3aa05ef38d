#pragma once
// The road of the attract drive: until a race controller drives it, this puts the spawner on the level
// with the current world's pools and starts it the way a race does (the first traffic included), so that
// the demo car drives through live traffic, coins and road works.
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace content {

class DemoRoad : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    bool _started = false;
    float _wait = 1.0f;  // seconds
};

// Makes the demo's road object under `level` unless a spawner exists already.
void BuildDemoRoad(engine::Transform* level);

}  // namespace content

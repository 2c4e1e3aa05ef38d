#pragma once
// Turns its object about its own up axis at a steady rate in game time: coins and power-ups on the
// road, the magnet ring around the car, the garage turntable. A look only.
#include "engine/scene/Component.h"

namespace content::art {

class SpinLook final : public engine::Behaviour {
public:
    float degreesPerSecond = 90.0f;

    void Update() override;
};

}  // namespace content::art

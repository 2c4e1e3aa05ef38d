#pragma once
// A decoration that turns about a pivot point of its own frame, continuously or swinging between two
// angles.
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class RotationAround : public engine::Behaviour {
public:
    enum class RotationType { Loop = 0, ABClassic = 1 };

    // Authored.
    RotationType type = RotationType::Loop;
    engine::Vec3 Pivot;
    bool RotateX = true, RotateY = false, RotateZ = false;
    float speed = 45;  // degrees per second
    // Swing limits: [0] on the 0..180 side, [1] on the 180..360 side. With a single limit the swing is
    // symmetric (the other side's limit is 360 minus it).
    std::vector<float> ABAngles;
    int initAngle = 0;

    // Working state.
    std::vector<float> originalABAngles;
    int rotationDir = 1;

    void Awake() override { originalABAngles = ABAngles; }
    void FixedUpdate() override;
    void RotationStep(float dt);
    // The own Euler angle (0..360) about the first turning axis.
    float SwingAngle() const;
};

}  // namespace game

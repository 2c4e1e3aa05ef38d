#pragma once
// The garage's stage: a floor, a backdrop and the turntable the cars stand on, built far to the side
// of the road so that nothing driving there comes near it. Hidden until the garage is shown.
namespace engine {
class GameObject;
}

namespace content {

struct GarageStage {
    engine::GameObject* root = nullptr;
    engine::GameObject* turntable = nullptr;  // spins; the previews go under it
};

// Where the stage stands (far left of any road, whose worlds stay within x -256 .. 256).
inline constexpr float kGarageStageX = -3000.0f;

GarageStage BuildGarageStage();

}  // namespace content

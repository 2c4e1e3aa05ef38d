#pragma once
// A level object that moves (cars): it joins the grid on its first frame and relocates every frame.
#include "game/track/LevelObject.h"

namespace game {

class MovingLevelObject : public LevelObject {
public:
    void Initialize() override;
    bool IsMovable() const override { return true; }
    void Update() override;

    const Korvex::Matrix4x4G& PrevLocalToWorld() const { return _prevLocalToWorld; }
    const Korvex::Matrix4x4G& PrevWorldToLocal() const { return _prevWorldToLocal; }
    // The scene moved back by `delta`: last frame's pose moves with it, so that nothing reads the
    // shift as a journey (a milestone between the two poses would count a crossing).
    void ShiftPreviousPose(const Korvex::Vector3G& delta);

protected:
    Korvex::Matrix4x4G _prevLocalToWorld;
    Korvex::Matrix4x4G _prevWorldToLocal;
};

}  // namespace game

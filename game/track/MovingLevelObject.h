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

protected:
    Korvex::Matrix4x4G _prevLocalToWorld;
    Korvex::Matrix4x4G _prevWorldToLocal;
};

}  // namespace game

#pragma once
// A checkpoint zone found without physics: a sphere, or an upright cylinder, of a given radius around the
// object. The milestone manager watches the moving objects of the level grid near it.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class LevelObject;

class MileStone : public engine::Behaviour {
    LS_DECLARE_MESSAGES(MileStone)
public:
    enum class Type { Spherical = 0, Cylindrical = 1 };

    // Authored.
    Type type = Type::Spherical;
    float radius = 10;
    engine::Vec3 upVector{0, 1, 0};  // the cylinder's axis, in the milestone's own frame
    int layersMask = -1;
    // How far beyond the radius the grid is searched: the farthest a car moves in one frame at nitro
    // top speed (500 km/h over the longest frame, 1/3 s), so that a car that left the zone in one
    // long frame is still found.
    float searchMargin = 50;

    // Sets the grid bounds of its LevelObject: the zone and the search margin around it.
    void OnInit();
    LevelObject* Level() const;
};

}  // namespace game

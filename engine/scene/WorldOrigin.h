#pragma once
// The scene's floating origin. A float position carries 24 bits: 270 km along the road one step of it
// is 3 cm, which physics and rendering can feel. Far along, the scene is therefore moved back as a
// whole (WorldOrigin::Shift) so that what the player sees stays near the origin, and the amount moved
// is kept here, in double precision: a point that stands at p now stood at p + Offset() in the frame
// the scene began in. Code that reads a position as a distance from where the road began adds
// OffsetZ() back; code that keeps world positions from one frame to the next moves them with the
// scene when the shift's message reaches it.
#include <span>

#include "engine/math/Math.h"
#include "engine/scene/Messages.h"

namespace engine {

class GameObject;

class WorldOrigin {
public:
    static double OffsetX() { return x_; }
    static double OffsetY() { return y_; }
    static double OffsetZ() { return z_; }
    // How many shifts have been made since the last Reset.
    static int Shifts() { return shifts_; }

    // Moves the scene back by `delta`: every root object (active or not; children ride along) and
    // what the subsystems keep in world space (Subsystem::ShiftOrigin: the particles of world-space
    // effects, the bodies' pending moves, the sounds' last positions). A root named in `containers`
    // (an object that only holds others, at the origin) stays where it is and its children move
    // instead: precision comes from small positions of the objects themselves, not of a parent far
    // away. Then `message` goes with `delta` (a Vec3) to every active root object and all below it,
    // no receiver required, for the components that keep world positions themselves. Call it between
    // physics steps (from Update or LateUpdate).
    static void Shift(Vec3 delta, MessageId message, std::span<GameObject* const> containers = {});
    // Forgets the offset without moving anything (a scene that starts again at the origin).
    static void Reset();

private:
    static inline double x_ = 0, y_ = 0, z_ = 0;
    static inline int shifts_ = 0;
};

}  // namespace engine

/*
 * Builds rotations from an angle and an axis, chains them and applies them to vectors. Nothing
 * here renormalizes a result.
 */
#pragma once
// The game's quaternion (namespace Korvex). Left-handed axes: a positive angle about up turns forward
// towards right.
#include <cmath>

#include "engine/math/Math.h"
#include "game/core/Vector3G.h"

namespace Korvex {

struct QuaternionG {
    float x = 0, y = 0, z = 0, w = 1;

    static const QuaternionG identity;

    constexpr QuaternionG() = default;
    constexpr QuaternionG(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr QuaternionG(engine::Quat q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    constexpr operator engine::Quat() const { return {x, y, z, w}; }

    // Takes degrees (0.01745329 is pi / 180) and an axis of any usable length. 90 about up gives
    // about {0, 0.707, 0, 0.707}.
    static QuaternionG AngleAxis(float angle, Vector3G axis) {
        Vector3G n = axis.normalized();
        float h = angle * 0.01745329f * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Order matters: a * b turns a vector by b first, then by a.
    constexpr QuaternionG operator*(QuaternionG q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Shortcut for q * v * inverse(q), valid for unit quaternions only. With 90 about up and
    // forward, t is (1.414, 0, 0) and the sum is (1, 0, 0), right.
    Vector3G operator*(Vector3G v) const {
        Vector3G u{x, y, z};
        Vector3G t = Vector3G::Cross(u, v) * 2.0f;
        return v + t * w + Vector3G::Cross(u, t);
    }
    constexpr bool operator==(const QuaternionG&) const = default;
};

inline constexpr QuaternionG QuaternionG::identity{0, 0, 0, 1};

}  // namespace Korvex

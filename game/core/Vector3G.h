/*
 * Supplies a plain float vector with arithmetic, products, length and per-axis comparisons. It
 * converts implicitly to and from the engine's vector, so the two mix freely in calls. Most
 * operations return a new value, while += and -= change the object through IncrementBy and
 * DecrementBy.
 */
#pragma once
// The game's own 3-vector (namespace Korvex), with the componentwise comparisons the grid's box tests use.
#include <cmath>

#include "engine/math/Math.h"

namespace Korvex {

struct Vector3G {
    float x = 0, y = 0, z = 0;

    // Only declared here: the struct is incomplete inside its own body, so the constexpr
    // definitions follow it.
    static const Vector3G zero;
    static const Vector3G one;
    static const Vector3G right;
    static const Vector3G up;
    static const Vector3G forward;

    constexpr Vector3G() = default;
    constexpr Vector3G(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3G(engine::Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator engine::Vec3() const { return {x, y, z}; }
    constexpr engine::Vec3 ToEngine() const { return {x, y, z}; }

    constexpr Vector3G operator+(Vector3G o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3G operator-(Vector3G o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3G operator-() const { return {-x, -y, -z}; }
    constexpr Vector3G operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3G operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3G& operator+=(Vector3G o) { return IncrementBy(o); }
    Vector3G& operator-=(Vector3G o) { return DecrementBy(o); }
    // Exact comparison without tolerance; computed values that differ by rounding are unequal.
    constexpr bool operator==(const Vector3G&) const = default;

    Vector3G& IncrementBy(Vector3G v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3G& DecrementBy(Vector3G v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }

    // Spares the square root; compare it with a squared distance.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3G normalized() const {
        float m = magnitude();
        // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing,
        // so callers can't count on a unit result.
        return m > 1e-5f ? *this / m : Vector3G{};
    }

    static constexpr float Dot(Vector3G a, Vector3G b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign: Cross(up, forward) is right, Cross(forward, up) is
    // -right.
    static constexpr Vector3G Cross(Vector3G a, Vector3G b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Degrees between the two directions, 0 .. 180.
    static float Angle(Vector3G a, Vector3G b);

    // The All tests need every axis to agree, so they are no total order: for (1, 5, 1) and (2, 2,
    // 2) both LessAll and GreaterAll are false. The opposite of LessAll is GreaterEqualAny.
    static constexpr bool LessAll(Vector3G a, Vector3G b) { return a.x < b.x && a.y < b.y && a.z < b.z; }
    static constexpr bool LessEqualAll(Vector3G a, Vector3G b) {
        return a.x <= b.x && a.y <= b.y && a.z <= b.z;
    }
    static constexpr bool GreaterAll(Vector3G a, Vector3G b) { return a.x > b.x && a.y > b.y && a.z > b.z; }
    static constexpr bool GreaterEqualAll(Vector3G a, Vector3G b) {
        return a.x >= b.x && a.y >= b.y && a.z >= b.z;
    }
    // One axis is enough for the Any tests: a point is outside a box when LessAny(p, min) or
    // GreaterAny(p, max) holds.
    static constexpr bool LessAny(Vector3G a, Vector3G b) { return a.x < b.x || a.y < b.y || a.z < b.z; }
    static constexpr bool LessEqualAny(Vector3G a, Vector3G b) {
        return a.x <= b.x || a.y <= b.y || a.z <= b.z;
    }
    static constexpr bool GreaterAny(Vector3G a, Vector3G b) { return a.x > b.x || a.y > b.y || a.z > b.z; }
    static constexpr bool GreaterEqualAny(Vector3G a, Vector3G b) {
        return a.x >= b.x || a.y >= b.y || a.z >= b.z;
    }
};

constexpr Vector3G operator*(float s, Vector3G v) {
    return v * s;
}

// Inline gives all including files one shared definition, and constexpr sets it before any dynamic
// initializer runs.
inline constexpr Vector3G Vector3G::zero{0, 0, 0};
inline constexpr Vector3G Vector3G::one{1, 1, 1};
inline constexpr Vector3G Vector3G::right{1, 0, 0};
inline constexpr Vector3G Vector3G::up{0, 1, 0};
inline constexpr Vector3G Vector3G::forward{0, 0, 1};

}  // namespace Korvex

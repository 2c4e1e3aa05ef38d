#pragma once
// The game's 4x4 matrix (namespace Korvex): m00..m33 in memory order, points are rows, so a point p
// transforms as p' = p.x*row0 + p.y*row1 + p.z*row2 + row3 (translation in m30, m31, m32). This is
// the engine's column-major layout value for value, so a copy of an engine matrix transforms the same.
#include "engine/math/Math.h"
#include "game/core/QuaternionG.h"
#include "game/core/Vector3G.h"

namespace Korvex {

struct Matrix4x4G {
    float m00 = 1, m01 = 0, m02 = 0, m03 = 0;
    float m10 = 0, m11 = 1, m12 = 0, m13 = 0;
    float m20 = 0, m21 = 0, m22 = 1, m23 = 0;
    float m30 = 0, m31 = 0, m32 = 0, m33 = 1;

    static Matrix4x4G identity() { return {}; }
    static Matrix4x4G FromEngine(const engine::Mat4& m);
    engine::Mat4 ToEngine() const;

    // Scale by s, then rotate by q, then translate by t.
    static Matrix4x4G TRS(Vector3G t, QuaternionG q, Vector3G s);

    // m1 * m0: the matrix that applies m0 first and then m1.
    friend Matrix4x4G operator*(const Matrix4x4G& m1, const Matrix4x4G& m0);
    // This becomes the product that applies this matrix first and m after it.
    void Prepend(const Matrix4x4G& m);
    // In-place inverse of an affine matrix; false (and unchanged) when it is singular.
    bool InvertFast();
    float Determinant() const;

    Vector3G position() const { return {m30, m31, m32}; }
    Vector3G MultiplyPoint3x4(Vector3G p) const {
        return {p.x * m00 + p.y * m10 + p.z * m20 + m30, p.x * m01 + p.y * m11 + p.z * m21 + m31,
                p.x * m02 + p.y * m12 + p.z * m22 + m32};
    }
    Vector3G MultiplyVector(Vector3G v) const {
        return {v.x * m00 + v.y * m10 + v.z * m20, v.x * m01 + v.y * m11 + v.z * m21,
                v.x * m02 + v.y * m12 + v.z * m22};
    }

    float* Data() { return &m00; }
    const float* Data() const { return &m00; }
    bool operator==(const Matrix4x4G&) const = default;
};

}  // namespace Korvex

/*
 * Builds, multiplies and inverts transforms held as sixteen consecutive floats, with points as
 * rows. Products go through RowProduct, whose left operand acts first; operator* swaps its
 * operands to get there, while Prepend passes them straight. InvertFast uses Determinant as its
 * gate and MultiplyVector to finish the translation.
 */
#include "game/core/Matrix4x4G.h"

#include <cmath>
#include <cstring>

#include "game/core/MathG.h"

namespace Korvex {

// The memcpy calls and the indexing through Data() rely on there being no padding between the
// fields.
static_assert(sizeof(Matrix4x4G) == 16 * sizeof(float), "Matrix4x4G must be sixteen packed floats");

Matrix4x4G Matrix4x4G::FromEngine(const engine::Mat4& m) {
    Matrix4x4G r;
    std::memcpy(r.Data(), m.m, sizeof(m.m));
    return r;
}

engine::Mat4 Matrix4x4G::ToEngine() const {
    engine::Mat4 r;
    std::memcpy(r.m, Data(), sizeof(r.m));
    return r;
}

// Each of the first three rows is where one axis ends up: rotated, then stretched by its scale.
Matrix4x4G Matrix4x4G::TRS(Vector3G t, QuaternionG q, Vector3G s) {
    Vector3G ax = q * Vector3G::right * s.x;
    Vector3G ay = q * Vector3G::up * s.y;
    Vector3G az = q * Vector3G::forward * s.z;
    Matrix4x4G r;
    r.m00 = ax.x, r.m01 = ax.y, r.m02 = ax.z, r.m03 = 0;
    r.m10 = ay.x, r.m11 = ay.y, r.m12 = ay.z, r.m13 = 0;
    r.m20 = az.x, r.m21 = az.y, r.m22 = az.z, r.m23 = 0;
    r.m30 = t.x, r.m31 = t.y, r.m32 = t.z, r.m33 = 1;
    return r;
}

// Row-vector storage: (a then b) = a . b, row times column.
static Matrix4x4G RowProduct(const Matrix4x4G& a, const Matrix4x4G& b) {
    Matrix4x4G r;
    const float* A = a.Data();
    const float* B = b.Data();
    float* R = r.Data();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += A[i * 4 + k] * B[k * 4 + j];
            R[i * 4 + j] = s;
        }
    return r;
}

Matrix4x4G operator*(const Matrix4x4G& m1, const Matrix4x4G& m0) {
    return RowProduct(m0, m1);
}

void Matrix4x4G::Prepend(const Matrix4x4G& m) {
    *this = RowProduct(*this, m);
}

// Expands along the first row; d3 is the 3x3 minor of the given rows and columns.
float Matrix4x4G::Determinant() const {
    const float* a = Data();
    auto d3 = [&](int r0, int r1, int r2, int c0, int c1, int c2) {
        return a[r0 * 4 + c0] * (a[r1 * 4 + c1] * a[r2 * 4 + c2] - a[r1 * 4 + c2] * a[r2 * 4 + c1]) -
               a[r0 * 4 + c1] * (a[r1 * 4 + c0] * a[r2 * 4 + c2] - a[r1 * 4 + c2] * a[r2 * 4 + c0]) +
               a[r0 * 4 + c2] * (a[r1 * 4 + c0] * a[r2 * 4 + c1] - a[r1 * 4 + c1] * a[r2 * 4 + c0]);
    };
    return a[0] * d3(1, 2, 3, 1, 2, 3) - a[1] * d3(1, 2, 3, 0, 2, 3) + a[2] * d3(1, 2, 3, 0, 1, 3) -
           a[3] * d3(1, 2, 3, 0, 1, 2);
}

bool Matrix4x4G::InvertFast() {
    // A uniform scale of 0.02 has determinant 0.000008, below the 0.00001 limit, so it counts as
    // singular.
    if (std::fabs(Determinant()) < MathG::Epsilon) return false;
    // Affine: invert the 3x3 part, then the translation.
    float a = m00, b = m01, c = m02, d = m10, e = m11, f = m12, g = m20, h = m21, i = m22;
    // These cofactors serve twice: for det and as the first column of the inverse.
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    float inv = 1.0f / det;
    Matrix4x4G r;
    r.m00 = A * inv;
    r.m01 = -(b * i - c * h) * inv;
    r.m02 = (b * f - c * e) * inv;
    r.m10 = B * inv;
    r.m11 = (a * i - c * g) * inv;
    r.m12 = -(a * f - c * d) * inv;
    r.m20 = C * inv;
    r.m21 = -(a * h - b * g) * inv;
    r.m22 = (a * e - b * d) * inv;
    Vector3G t{m30, m31, m32};
    // The old translation has to pass through the inverted 3x3 part: with scale 2 and m30 = 10,
    // r.m00 is 0.5 and the new m30 is -5.
    Vector3G it = -r.MultiplyVector(t);
    r.m30 = it.x, r.m31 = it.y, r.m32 = it.z;
    r.m03 = r.m13 = r.m23 = 0;
    r.m33 = 1;
    *this = r;
    return true;
}

}  // namespace Korvex

/*
 * Supplies the longer routines of the math kit: making and blending rotations, composing,
 * projecting and inverting matrices, enclosing a transformed box, and easing a value over time.
 * Rotations travel as unit quaternions until Mat4::Rotate turns one into matrix columns, on which
 * TRS and LookAt build. A new Mat4 is the identity, so the builders mostly write just the cells
 * that differ. Nothing is remembered between calls; the state SmoothDamp needs lives in the
 * caller's velocity.
 */
#include "engine/math/Math.h"

namespace engine {

// Builds a right, up, forward frame and reads the quaternion off its matrix. Forward is kept
// exactly, while up merely settles the roll and need not be square to it. A forward too short to
// normalise gives the identity.
Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-10f) return Identity();
    Vec3 r = Cross(up, f);
    if (r.SqrLength() < 1e-10f) {
        // forward parallel to up: pick any right vector
        r = Cross(Vec3::Forward(), f);
        // Reached when forward lies along z too, so that the cross product above is also zero; x
        // is then square to it.
        if (r.SqrLength() < 1e-10f) r = Vec3::Right();
    }
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch divides by four times one component, picked so that it is not near zero. The
    // identity has trace 3, so s = 4 and w = 1. A half turn about y has trace -1 and m11 largest,
    // so s = 4 and y = 1; its w is 0 and could not be the divisor.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Vec3 f = (*this) * Vec3::Forward();
    Vec3 u = (*this) * Vec3::Up();
    // Rounding can push f.y slightly past 1, where asin would return NaN. The minus sign is there
    // because a positive turn about right tips forward downwards.
    float pitch = std::asin(Clamp(-f.y, -1.0f, 1.0f));
    // Looking straight up or down leaves f.x and f.z near zero and yaw poorly defined; roll is
    // measured against this same yaw, so it takes up the difference.
    float yaw = std::atan2(f.x, f.z);
    // Roll: compare the rotated up with the up of yaw+pitch alone.
    Quat yp = AngleAxis(yaw * kRad2Deg, Vec3::Up()) * AngleAxis(pitch * kRad2Deg, Vec3::Right());
    Vec3 upNoRoll = yp * Vec3::Up();
    Vec3 rightNoRoll = yp * Vec3::Right();
    float roll = std::atan2(-Dot(u, rightNoRoll), Dot(u, upNoRoll));
    // Brings negative angles round to their positive equal: -30 becomes 330.
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(pitch * kRad2Deg), wrap(yaw * kRad2Deg), wrap(roll * kRad2Deg)};
}

// Expects unit quaternions. The result is normalised again to shed rounding error.
Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero and the division below would break down;
    // a straight blend is close enough here.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// The absolute value treats q and -q as one rotation, and the cap at 1 keeps rounding from making
// acos return NaN. A dot product of 0.7071 gives 2 * 45 = 90 degrees.
float Angle(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, d)) * kRad2Deg;
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion; another length would add scale and skew to the matrix.
Mat4 Mat4::Rotate(Quat q) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.At(0, 0) = 1 - 2 * (yy + zz);
    r.At(0, 1) = 2 * (xy - wz);
    r.At(0, 2) = 2 * (xz + wy);
    r.At(1, 0) = 2 * (xy + wz);
    r.At(1, 1) = 1 - 2 * (xx + zz);
    r.At(1, 2) = 2 * (yz - wx);
    r.At(2, 0) = 2 * (xz - wy);
    r.At(2, 1) = 2 * (yz + wx);
    r.At(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Equals Translate * Rotate * Scale without the two products: scaling each rotation column applies
// the scale first, along the object's own axes.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = Rotate(q);
    for (int i = 0; i < 3; ++i) {
        r.m[0 + i] *= s.x;
        r.m[4 + i] *= s.y;
        r.m[8 + i] *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    // Clears the identity diagonal; m[15] in particular must be 0 so that clip w is exactly view
    // z.
    for (float& v : r.m) v = 0;
    r.At(0, 0) = t / aspect;
    r.At(1, 1) = t;
    // left-handed: view-space z grows into the screen; map [n, f] to [-1, 1]
    r.At(2, 2) = (f + n) / (f - n);
    // With n = 1 and f = 3 the depth row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3
    // = 1. n and f must differ.
    r.At(2, 3) = -2.0f * f * n / (f - n);
    r.At(3, 2) = 1.0f;
    return r;
}

// Maps each range linearly to [-1, 1] and leaves w at 1. For l = 0 and rr = 800, x is scaled by
// 0.0025 and shifted by -1, so 800 lands on 1. Opposite edges must differ.
Mat4 Mat4::Ortho(float l, float rr, float b, float t, float n, float f) {
    Mat4 r;
    r.At(0, 0) = 2.0f / (rr - l);
    r.At(1, 1) = 2.0f / (t - b);
    r.At(2, 2) = 2.0f / (f - n);
    r.At(0, 3) = -(rr + l) / (rr - l);
    r.At(1, 3) = -(t + b) / (t - b);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Quat q = Quat::LookRotation(target - eye, up);
    // view = inverse(TR)
    Mat4 rt = Rotate(q.Conjugate());
    // Undoing a move followed by a turn means turning the negated eye position too. The conjugate
    // serves as inverse because LookRotation returns a unit quaternion.
    Vec3 t = rt.MultiplyVector(-eye);
    rt.m[12] = t.x;
    rt.m[13] = t.y;
    rt.m[14] = t.z;
    return rt;
}

// The product applies o first, then this matrix, since points are columns.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(rr, k) * o.At(k, c);
            r.At(rr, c) = s;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as suits directions and offsets; scale still applies, so a unit
// vector may change length.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Uses the projective row as well, and leaves the divide by w to the caller.
Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// Fills inv with the transposed cofactors, then divides them by the determinant.
Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of inv times the first column of the matrix gives the determinant, reusing
    // cofactors already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    if (std::fabs(det) < 1e-12f) return r;
    float id = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
    return r;
}

// Moves the centre as a point and sums the absolute matrix entries times the extents, which gives
// the reach along each world axis without visiting eight corners. Extents of 1 turned 45 degrees
// about y become 1.414 in x and z.
Bounds Bounds::Transformed(const Mat4& mat) const {
    Vec3 c = mat.MultiplyPoint(center);
    Vec3 e;
    for (int r = 0; r < 3; ++r) {
        e[r] = std::fabs(mat.At(r, 0)) * extents.x + std::fabs(mat.At(r, 1)) * extents.y +
               std::fabs(mat.At(r, 2)) * extents.z;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

// Advances a spring by one step of dt and returns the new value; pass the same velocity variable
// on each call.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by pulling the working target nearer: maxSpeed 10 and smoothTime 0.5 allow a
    // gap of 5. The real target stays in originalTo.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step has passed the real target; the value then lands on it and velocity
    // becomes zero, so it does not swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

// Eases the axes independently, so maxSpeed caps each axis and a diagonal move can be faster
// overall.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

}  // namespace engine

/*
 * Keeps the list of enabled cameras and turns a camera's pose and lens settings into matrices,
 * screen points and box culling. OnEnable and OnDisable maintain the list that main() searches.
 * The projection takes its far plane from EffectiveFarClipPlane, so a shorter draw distance also
 * tightens IsVisible. Matrices are rebuilt on every call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

const std::vector<Camera*>& Camera::AllCameras() {
    return Registry();
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::OnEnable() {
    Registry().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Registry(), this);
}

float Camera::Aspect() const {
    int h = Screen::Height();
    return h > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Transform* t = transform();
    return Mat4::TRS(t->Position(), t->Rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix() const {
    return Mat4::Perspective(fieldOfView_, Aspect(), near_, EffectiveFarClipPlane());
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec4 clip = ViewProjectionMatrix() * Vec4(world.x, world.y, world.z, 1);
    // Guards the divide for points level with the camera. Points behind it still get screen
    // coordinates, so callers must check that z is positive.
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    float sx = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::Width());
    float sy = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(Screen::Height());
    float depth = WorldToCameraMatrix().MultiplyPoint(world).z;
    return {sx, sy, depth};
}

bool Camera::IsVisible(const Bounds& b) const {
    return Frustum::FromMatrix(ViewProjectionMatrix()).Intersects(b);
}

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix; planes are row3 +/- row0..2 (GL clip space, z in [-w, w]).
    auto row = [&](int r) { return Vec4(m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) {
        return Vec4(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s);
    };
    Frustum f;
    f.planes[0] = add(r3, r0, 1);
    f.planes[1] = add(r3, r0, -1);
    f.planes[2] = add(r3, r1, 1);
    f.planes[3] = add(r3, r1, -1);
    f.planes[4] = add(r3, r2, 1);
    f.planes[5] = add(r3, r2, -1);
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
        // The box corner furthest along the plane's normal must be in front of it.
        float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
        // Reach of the box along the normal. With plane (1, 0, 0, 5), centre x -6 and extent 2, d
        // is -1 and r is 2, so the box stays. Only the sign of the sum matters, so planes need no
        // normalizing.
        float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        if (d + r < 0) return false;
    }
    return true;
}

float Camera::EffectiveFarClipPlane() const {
    const float d = RenderSettings::DrawDistance();
    // With near 0.3 and far 1000, a draw distance of 200 gives 200 and 0.5 gives 1.3; zero or less
    // keeps far_.
    return d > 0 ? std::min(far_, std::max(d, near_ + 1)) : far_;
}

}  // namespace engine

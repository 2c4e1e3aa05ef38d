#pragma once
// A perspective camera. It looks along its transform's forward (+z); aim it with Transform::LookAt.
// Camera::main() is the first enabled camera on an active object tagged "MainCamera".
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera final : public Behaviour {
public:
    enum class CameraClearFlags { Skybox, SolidColor, Depth };

    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float deg) { fieldOfView_ = Clamp(deg, 1.0f, 179.0f); }
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float v) { near_ = std::max(0.01f, v); }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float v) { far_ = v; }
    // The far plane drawn with: the authored one, nearer when the player's draw distance says so.
    float EffectiveFarClipPlane() const;
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    // Layers this camera draws (bit per layer; all by default).
    int CullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    // Cameras draw in ascending depth; the main camera is the one whose picture the player sees.
    float Depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }

    // What the camera looks through. Objects on one of `layers` (the highest such ancestor of a part) are
    // drawn faded to `alpha` while one of their boxes comes within `radius` of the sight line from the camera
    // to `target`, or nearer than `nearDistance` to the camera: a tall lorry between a chase camera and its
    // car then hides neither the car nor the road. The whole object fades with its part in the way. Drawing
    // only: bounds, physics and colours stay as they are.
    struct SeeThrough {
        bool enabled = false;
        Vec3 target;
        int layers = 0;
        float radius = 1.0f;
        float nearDistance = 2.5f;
        float alpha = 0.35f;
    };
    const SeeThrough& GetSeeThrough() const { return seeThrough_; }
    void SetSeeThrough(const SeeThrough& s) { seeThrough_ = s; }

    // Width / height of the screen (engine::Screen).
    float Aspect() const;
    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }
    // Screen pixels (origin lower left, y up) and the distance in front of the camera as z.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Whether a world box is at least partly inside the view volume.
    bool IsVisible(const Bounds& worldBounds) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Color background_ = Color::Hex(0x30404f);
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    int cullingMask_ = -1;
    float depth_ = 0;
    SeeThrough seeThrough_;
};

// The six planes of a view volume (from a view-projection matrix), for culling boxes.
struct Frustum {
    Vec4 planes[6];
    static Frustum FromMatrix(const Mat4& viewProjection);
    bool Intersects(const Bounds& b) const;
};

}  // namespace engine

#pragma once
// The race camera (the object tagged "MainCamera"). Its per-frame work is the "follow" state of the
// FiniteStateMachine on the same object, which sends "OnFollowCharaEnter" once and
// "OnFollowCharaExec" at each update. The camera rides on the road's centre line at the car's z, looks
// at a point ahead, eases between authored views (normal, nitro, slideshow, final side view) and
// shakes on request. On top of that it lags a little behind the car's speed changes and widens its
// field of view with speed, so that speed reads on screen.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
}

namespace game {

class PlayerDynamics;

class FollowPlayer : public engine::Behaviour {
    LS_DECLARE_MESSAGES(FollowPlayer)
public:
    // A shake request: how long, how strong, and how fast the strength is reached.
    struct ShakeData {
        float duration = 0;
        float noise = 0;
        float smoothTime = 0;
        ShakeData() = default;
        ShakeData(float d, float n, float s) : duration(d), noise(n), smoothTime(s) {}
    };

    // ---- authored views ("source" = camera offset, "target" = look-at offset, from the pivot) ----
    engine::Vec3 oldCamSourceOffset{0, 6, -3}, oldCamTargetOffset{0, 2, 4};
    float oldFov = 55;
    engine::Vec3 cameraSourceOffsets[3] = {{0, 0.8f, -1.5f}, {0, 1.5f, -2.5f}, {0, 3, -4}};
    engine::Vec3 cameraTargetOffsets[3] = {{0, 2.2f, 2.5f}, {0, 1.35f, 3.36f}, {0, 3, 5.3f}};
    float cameraFovs[3] = {55, 60, 70};
    engine::Vec3 sourceOffset{0, 12, -4}, targetOffset{0, 0.9f, 5.3f};
    engine::Vec3 testNitroSourceOffset{0, 6, -2}, testNitroTargetOffset{0, 2.6f, 2.5f};
    engine::Vec3 testNewNitroSourceOffset{0, 5.8f, -4}, testNewNitroTargetOffset{0, 2.1f, 2.5f};
    engine::Vec3 finalSourceOffset{-5.5f, 5, -4}, finalTargetOffset{-4.5f, 1.7f, 0};
    engine::Vec3 testNewFinalSourceOffset{-6.5f, 5, -5.5f}, testNewFinalTargetOffset{-4.5f, 1.7f, 0};
    engine::Vec3 slideshowSourceOffset{4, 5, -2}, slideshowTargetOffset{0, 0, 2.5f};
    bool slideshowActive = true, nitroCameraActive = true, finalCameraActive = true;
    float slideshowEnterTime = 6, slideshowExitTime = 3;
    float nitroCameraEnterTime = 1.5f, nitroCameraExitTime = 1.5f;
    float finalCameraEnterTime = 3, finalCameraExitTime = 1.8f;
    float heightSmoothing = 4;
    int cameraIndex = 0;
    // Feeling of speed: the speed offset follows the car with this lag (seconds, 0 = none), and the
    // field of view opens by `fovPerSpeed` degrees per world unit per second above `fovFromSpeed`, at
    // most `maxExtraFov` degrees, smoothed over `fovSmoothTime`.
    float speedLag = 0.35f;
    float fovFromSpeed = 40;
    float fovPerSpeed = 0.3f;
    float maxExtraFov = 12;
    float fovSmoothTime = 0.5f;
    // The camera follows this share of the car's sideways position on a landscape screen, and
    // `tallScreenFollow` on a 9:16 one (a share in between for shapes in between), so that a car in an outer
    // lane stays in the picture; the rest of the way it keeps to the road's centre line.
    float wideScreenFollow = 0.6f;
    float tallScreenFollow = 0.85f;
    // Traffic and police that come within `seeThroughRadius` of the sight line from the camera to the
    // car (aimed `seeThroughHeight` above the car's origin), or nearer than `seeThroughNear` to the
    // camera, are drawn at `seeThroughAlpha`: a lorry never hides the car.
    float seeThroughHeight = 0.7f;
    float seeThroughRadius = 1.0f;
    float seeThroughNear = 6.0f;
    float seeThroughAlpha = 0.3f;

    // ---- working state ----
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerDynamics> kinematics;
    engine::Vec3 defaultSourceOffset, defaultTargetOffset;
    engine::Vec3 lastSourceOffset, lastTargetOffset;
    engine::Vec3 goalSourceOffset, goalTargetOffset;
    bool interpolating = false;
    float startEaseTime = 0;
    float easeTimeDuration = 1;
    bool defaultPosition = true;
    float lastPivotHeight = 0, heightVelocity = 0, currHeightSmoothing = 4;
    float smoothTime = 0.1f;
    engine::Vec3 offset;
    engine::Vec3 prevPlayerPivot;
    bool firstFrame = true;
    ShakeData currentShakeData;
    bool shakeCameraActive = false;
    float shakeStartTime = 0;
    engine::Vec3 noise;
    float noiseStrength = 0, noiseStrengthVel = 0;
    float baseFov = 55;  // the mode's field of view, before the speed widening
    float extraFov = 0, extraFovVel = 0;
    float laggedSpeed = 0, laggedSpeedVel = 0;

    // ---- operations ----
    virtual void ChangeCameraMode();
    void ChangeCamera();
    void StartEasing(engine::Vec3 goalSource, engine::Vec3 goalTarget, float duration);
    engine::Vec3 EaseTo(engine::Vec3 current, engine::Vec3 goal);
    void StartShakeCamera(const ShakeData& data);
    void StopShakeCamera();
    bool IsShaking() const { return shakeCameraActive; }
    // The point the camera looks at after the last follow step.
    engine::Vec3 LookPoint() const { return lookPoint_; }

    // ---- messages ----
    void OnResetCameraEvent();
    void OnSlideshowEvent();
    void OnNitroCameraEvent(bool start);
    void OnFinalCameraEvent();
    void OnChangePlayerCar();
    void NoFirstFrame() { firstFrame = false; }
    void OnFollowCharaEnter(float time);
    void OnFollowCharaExec(float time);
    // The scene moved back (floating origin): the remembered points move with it.
    void OnWorldShift(engine::Vec3 delta);

    void Start() override;

private:
    void FindPlayer();
    void UpdateShake(float dt);
    engine::Camera* Cam();
    void AimSeeThrough(engine::Vec3 carPos);
    engine::Vec3 lookPoint_;
    bool started_ = false;
};

}  // namespace game

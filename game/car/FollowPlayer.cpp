/*
 * Places and aims the race camera around a pivot near the player's car. Messages choose a goal
 * view, given as offsets from that pivot, and OnFollowCharaExec does the work of a step: it moves
 * the pivot, eases the last offsets toward the goal, adds the speed and shake offsets, then sets
 * position, look point, field of view and see-through. Eases and shakes are timed on the master
 * clock, so they hold while it stands still. OnFollowCharaEnter makes the next step start without
 * smoothing from old values.
 */
#include "game/car/FollowPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/car/CarClock.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/EasingG.h"
#include "game/core/GameTags.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/RaceHub.h"

namespace game {

namespace {
// On a tall (phone) screen a landscape field of view leaves the outer lanes, and a car in them, out of
// the picture: the vertical field of view opens until the picture is at least this wide.
constexpr float kMinHorizontalFov = 60.0f;
constexpr float kMaxVerticalFov = 110.0f;

// Turns the minimum width into a vertical angle for the screen's shape and returns the larger of
// that and the wanted one. A 9:16 screen needs about 91.5 degrees, so 55 becomes 91.5; a 16:9
// screen needs about 36, so 55 stays. The cap limits the fitted angle, not the wanted one.
float FitToScreen(float verticalFov) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    if (w <= 0 || h <= 0) return verticalFov;
    constexpr float kToRad = 3.14159265f / 180.0f;
    const float needed = 2.0f * std::atan(std::tan(kMinHorizontalFov * 0.5f * kToRad) * h / w) / kToRad;
    return std::max(verticalFov, std::min(needed, kMaxVerticalFov));
}

// Share of the car's sideways position the camera follows: `wide` on a landscape screen, growing to
// `tall` on a 9:16 one, where even the widened view leaves a car in an outer lane half out of the
// picture. A camera kept strictly on the road's centre line lost a car in the outer lane of a
// four-lane road under the screen's edge even in landscape.
float LateralFollowShare(float wide, float tall) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    if (w <= 0 || h <= 0) return wide;
    constexpr float kWide = 16.0f / 9.0f, kTall = 9.0f / 16.0f;
    // A square screen gives t of about 0.64, so shares of 0.6 and 0.85 blend to about 0.76. Shapes
    // beyond the two ends clamp to the end values.
    const float t = std::clamp((kWide - w / h) / (kWide - kTall), 0.0f, 1.0f);
    return wide + (tall - wide) * t;
}
}  // namespace

using engine::Vec3;

LS_DEFINE_MESSAGES(FollowPlayer, engine::Behaviour) {
    t.On(msg::OnResetCameraEvent, &FollowPlayer::OnResetCameraEvent);
    t.On(msg::OnSlideshowEvent, &FollowPlayer::OnSlideshowEvent);
    t.On(msg::OnNitroCameraEvent, &FollowPlayer::OnNitroCameraEvent);
    t.On(msg::OnFinalCameraEvent, &FollowPlayer::OnFinalCameraEvent);
    t.On(msg::StartShakeCamera, &FollowPlayer::StartShakeCamera);
    t.On(msg::StopShakeCamera, &FollowPlayer::StopShakeCamera);
    t.On(msg::OnChangePlayerCar, &FollowPlayer::OnChangePlayerCar);
    t.On(msg::NoFirstFrame, &FollowPlayer::NoFirstFrame);
    t.On(msg::OnFollowCharaEnter, &FollowPlayer::OnFollowCharaEnter);
    t.On(msg::OnFollowCharaExec, &FollowPlayer::OnFollowCharaExec);
    t.On(msg::OnWorldShift, &FollowPlayer::OnWorldShift);
}

// The view offsets need no shift: they are relative to a pivot read afresh from the car at each
// step.
void FollowPlayer::OnWorldShift(Vec3 delta) {
    prevPlayerPivot = prevPlayerPivot - delta;
    lookPoint_ = lookPoint_ - delta;
}

namespace {
// Draws points in a cube and keeps those inside the unit ball, so that directions are evenly
// spread. Points near the centre are redrawn because scaling them would divide by almost zero.
Vec3 RandomOnUnitSphere() {
    for (;;) {
        Vec3 v(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
               engine::Random::Range(-1.0f, 1.0f));
        const float l2 = v.SqrLength();
        if (l2 > 1e-4f && l2 <= 1.0f) return v * (1.0f / std::sqrt(l2));
    }
}
}  // namespace

engine::Camera* FollowPlayer::Cam() {
    return GetComponent<engine::Camera>();
}

void FollowPlayer::FindPlayer() {
    player = engine::GameObject::FindWithTag(tags::Player);
    kinematics = player ? player->GetComponent<PlayerDynamics>() : nullptr;
}

void FollowPlayer::Start() {
    if (started_) return;  // the follow state may have started it already
    if (!player) FindPlayer();
    if (player && !kinematics) kinematics = player->GetComponent<PlayerDynamics>();
    defaultSourceOffset = lastSourceOffset = goalSourceOffset = sourceOffset;
    defaultTargetOffset = lastTargetOffset = goalTargetOffset = targetOffset;
    currentShakeData = ShakeData();
    ChangeCamera();
    started_ = true;
}

void FollowPlayer::ChangeCameraMode() {
    cameraIndex = cameraIndex == 0 ? 1 : 0;
    ChangeCamera();
}

// Cuts to the mode's view without easing: default, last and goal offsets are set alike and a
// running ease is dropped. Mode 0 takes the oldCam values, another mode the third preset. The
// present speed widening stays in the field of view across the switch.
void FollowPlayer::ChangeCamera() {
    if (cameraIndex == 0) {
        baseFov = oldFov;
        sourceOffset = oldCamSourceOffset;
        targetOffset = oldCamTargetOffset;
    } else {
        baseFov = cameraFovs[2];
        sourceOffset = cameraSourceOffsets[2];
        targetOffset = cameraTargetOffsets[2];
    }
    if (engine::Camera* cam = Cam()) cam->SetFieldOfView(FitToScreen(baseFov + extraFov));
    defaultSourceOffset = lastSourceOffset = goalSourceOffset = sourceOffset;
    defaultTargetOffset = lastTargetOffset = goalTargetOffset = targetOffset;
    interpolating = false;
}

// ---- easing between views -----------------------------------------------------------------------

void FollowPlayer::StartEasing(Vec3 goalSource, Vec3 goalTarget, float duration) {
    // The ease begins wherever the last offsets are, so a request that interrupts another one
    // causes no jump.
    interpolating = true;
    startEaseTime = carclock::Now();
    easeTimeDuration = duration;
    goalSourceOffset = goalSource;
    goalTargetOffset = goalTarget;
}

// The follow step passes the last result back in as current, so the curve's share applies to the
// gap still left: halfway through the time, one call covers half of what remains.
Vec3 FollowPlayer::EaseTo(Vec3 current, Vec3 goal) {
    if (!interpolating) return goal;
    const float elapsed = carclock::Now() - startEaseTime;
    // The source offset is eased first; when that call ends the ease, the target's call in the
    // same step finds interpolating false and lands on its goal too. A duration of zero also ends
    // here, before it reaches the curve.
    if (elapsed >= easeTimeDuration) {
        interpolating = false;
        return goal;
    }
    const Vec3 change = goal - current;
    using Korvex::EasingG;
    return {EasingG::EaseInOutQuad(elapsed, current.x, change.x, easeTimeDuration),
            EasingG::EaseInOutQuad(elapsed, current.y, change.y, easeTimeDuration),
            EasingG::EaseInOutQuad(elapsed, current.z, change.z, easeTimeDuration)};
}

// Jumps straight to the default view and sets the flag so that the next slideshow or final event
// moves out, not back.
void FollowPlayer::OnResetCameraEvent() {
    defaultPosition = true;
    sourceOffset = lastSourceOffset = goalSourceOffset = defaultSourceOffset;
    targetOffset = lastTargetOffset = goalTargetOffset = defaultTargetOffset;
    interpolating = false;
}

void FollowPlayer::OnSlideshowEvent() {
    if (!slideshowActive) return;
    if (defaultPosition)
        StartEasing(slideshowSourceOffset, slideshowTargetOffset, slideshowEnterTime);
    else
        StartEasing(defaultSourceOffset, defaultTargetOffset, slideshowExitTime);
    // The final camera flips this same flag, so a slideshow event that comes during the final view
    // returns to the default one.
    defaultPosition = !defaultPosition;
}

void FollowPlayer::OnNitroCameraEvent(bool start) {
    if (!nitroCameraActive) return;
    if (start) {
        if (cameraIndex == 0)
            StartEasing(testNitroSourceOffset, testNitroTargetOffset, nitroCameraEnterTime);
        else
            StartEasing(testNewNitroSourceOffset, testNewNitroTargetOffset, nitroCameraEnterTime);
    } else {
        StartEasing(defaultSourceOffset, defaultTargetOffset, nitroCameraExitTime);
    }
}

void FollowPlayer::OnFinalCameraEvent() {
    if (!finalCameraActive) return;
    Vec3 source = cameraIndex == 0 ? finalSourceOffset : testNewFinalSourceOffset;
    Vec3 target = cameraIndex == 0 ? finalTargetOffset : testNewFinalTargetOffset;
    // In mode 0 with the car at x = -4, the source x becomes 5.5 - 4 = 1.5 and the target x 4.5 -
    // 4 = 0.5.
    const float carX = player ? player->transform()->Position().x : 0.0f;
    if (carX < 0) {
        // The camera goes round to the car's other side.
        source.x = -source.x;
        target.x = -target.x;
    }
    if (defaultPosition)
        StartEasing(Vec3(carX, 0, 0) + source, Vec3(carX, 0, 0) + target, finalCameraEnterTime);
    else
        StartEasing(defaultSourceOffset, defaultTargetOffset, finalCameraExitTime);
    defaultPosition = !defaultPosition;
}

void FollowPlayer::OnChangePlayerCar() {
    FindPlayer();
    const bool tank = player && RaceHub::Get().IsTank(player.get());
    PagesHub::Get().EnableDisableUIButtons(tank);
}

// ---- shake --------------------------------------------------------------------------------------

void FollowPlayer::StartShakeCamera(const ShakeData& data) {
    // A weaker request can't replace a running stronger one; an equal or stronger one does, and
    // restarts the time. The strength reached so far is kept, so the smoothing goes on from there.
    if (shakeCameraActive && data.noise < currentShakeData.noise) return;
    currentShakeData = data;
    shakeStartTime = carclock::Now();
    shakeCameraActive = true;
}

void FollowPlayer::StopShakeCamera() {
    currentShakeData = ShakeData();
    noiseStrength = 0;
    noiseStrengthVel = 0;
    noise = Vec3();
    shakeCameraActive = false;
}

// The strength heads for the requested noise while the direction drifts toward a fresh random one:
// a 0.02 s step covers 16 percent of the way, which avoids hard jumps. At the end the strength
// drops to zero at once.
void FollowPlayer::UpdateShake(float dt) {
    const float elapsed = carclock::Now() - shakeStartTime;
    if (elapsed <= currentShakeData.duration) {
        if (currentShakeData.smoothTime > 0)
            noiseStrength = engine::SmoothDamp(noiseStrength, currentShakeData.noise, noiseStrengthVel,
                                               currentShakeData.smoothTime, dt, 300.0f);
        else
            noiseStrength = currentShakeData.noise;
        if (noiseStrength > 0)
            noise = noise + (RandomOnUnitSphere() - noise) * (dt * 8.0f);
        else
            noise = Vec3();
    }
    if (elapsed >= currentShakeData.duration) StopShakeCamera();
}

// ---- the follow state ---------------------------------------------------------------------------

void FollowPlayer::OnFollowCharaEnter(float /*time*/) {
    if (!player) FindPlayer();
    if (player) prevPlayerPivot = player->transform()->Position();
    firstFrame = true;
    currHeightSmoothing = heightSmoothing;
}

void FollowPlayer::OnFollowCharaExec(float /*time*/) {
    if (!player) {
        FindPlayer();
        if (!player) return;
    }
    // The offsets must be set up before the first step, which may come ahead of the engine's own
    // Start call.
    if (!started_) Start();
    const float dt = engine::Time::FixedDeltaTime();
    const float frameDt = engine::Time::DeltaTime();
    if (firstFrame) {
        lastPivotHeight = 0;
        heightVelocity = 0;
        firstFrame = false;
        // Beginning at the car's real speed keeps the camera from swinging while the lag catches
        // up from an old value.
        laggedSpeed = kinematics ? kinematics->Speed() : 0.0f;
        laggedSpeedVel = 0;
    } else {
        smoothTime = engine::MoveTowards(smoothTime, 0.1f, 2.5f * dt);
        lastPivotHeight = engine::SmoothDamp(lastPivotHeight, 0.0f, heightVelocity, smoothTime, dt, 50.0f);
    }
    const Vec3 carPos = player->transform()->Position();
    // The height is the smoothed value, not the car's y, so the camera doesn't rise with the car.
    const Vec3 pivot(carPos.x * LateralFollowShare(wideScreenFollow, tallScreenFollow), lastPivotHeight,
                     carPos.z);

    // The camera trails further back the faster the car goes; speed changes reach it with a little lag,
    // so that a nitro or a hit is felt.
    const float vz = kinematics ? kinematics->Speed() : 0.0f;
    if (speedLag > 0 && frameDt > 0)
        laggedSpeed = engine::SmoothDamp(laggedSpeed, vz, laggedSpeedVel, speedLag, frameDt);
    else if (speedLag <= 0)
        laggedSpeed = vz;
    // Scaled by 0.1 below, so 60 units per second pull the camera 3 units back. The look point
    // gets the same shift, which keeps the viewing angle.
    offset.z = -0.5f * laggedSpeed;

    lastSourceOffset = EaseTo(lastSourceOffset, goalSourceOffset);
    lastTargetOffset = EaseTo(lastTargetOffset, goalTargetOffset);

    const Vec3 position = pivot + lastSourceOffset + offset * 0.1f + noise * noiseStrength;
    lookPoint_ = pivot + lastTargetOffset + offset * 0.1f;
    transform()->SetPosition(position);
    transform()->LookAt(lookPoint_, Vec3::Up());

    // The field of view opens with speed.
    const float wantExtra = std::clamp((vz - fovFromSpeed) * fovPerSpeed, 0.0f, maxExtraFov);
    if (frameDt > 0) extraFov = engine::SmoothDamp(extraFov, wantExtra, extraFovVel, fovSmoothTime, frameDt);
    if (engine::Camera* cam = Cam()) cam->SetFieldOfView(FitToScreen(baseFov + extraFov));

    // Runs after the camera is placed, so new noise shows from the next step.
    if (!carclock::Paused() && shakeCameraActive) UpdateShake(dt);
    AimSeeThrough(carPos);
}

// Has to be repeated at each follow step, because the target is the car's position at that moment.
void FollowPlayer::AimSeeThrough(Vec3 carPos) {
    engine::Camera* cam = Cam();
    if (!cam) return;
    engine::Camera::SeeThrough see;
    see.enabled = true;
    see.target = carPos + Vec3(0, seeThroughHeight, 0);
    see.layers = (1 << layers::Traffic) | (1 << layers::Police);
    see.radius = seeThroughRadius;
    see.nearDistance = seeThroughNear;
    see.alpha = seeThroughAlpha;
    cam->SetSeeThrough(see);
}

}  // namespace game

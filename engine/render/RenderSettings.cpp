/*
 * Keeps the scene's light, fog and sky in static members, which the renderer copies into each
 * frame. Ambient light is derived from the sky only when UpdateEnvironment is called, not when the
 * sky or intensity changes. A reset hook puts the scene's values back to their defaults.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/app/Engine.h"

namespace engine {

void RenderSettings::EnsureResetHook() {
    // The static runs its lambda on the first call only, so the initialiser below and
    // RenderSystem's constructor can both call this and add one hook.
    static const bool registered = [] {
        Engine::AddResetHook([] { RenderSettings::ResetToDefaults(); });
        return true;
    }();
    (void)registered;
}

namespace {
const bool g_resetRegistered = [] {
    RenderSettings::EnsureResetHook();
    return true;
}();
}  // namespace

void RenderSettings::UpdateEnvironment() {
    ++environmentUpdates_;
    if (ambientMode_ != AmbientMode::Skybox || !skybox_) return;
    const Material& s = *skybox_;
    // Light from above counts most: half zenith, a third horizon, the rest bounced off the ground.
    Color c = s.skyTop * 0.5f + s.skyHorizon * 0.33f + s.skyGround * 0.17f;
    ambient_ = Color(c.r * ambientIntensity_, c.g * ambientIntensity_, c.b * ambientIntensity_, 1);
}

float RenderSettings::FogFactor(float d) {
    if (!fog_) return 1.0f;
    switch (fogMode_) {
        case FogMode::Linear:
            // With fog from 30 to 300, a distance of 165 gives 135 / 270 = 0.5. An end not beyond
            // the start would divide by zero or flip the sign, so the fog becomes a hard step at
            // fogEnd_.
            return fogEnd_ > fogStart_ ? Clamp01((fogEnd_ - d) / (fogEnd_ - fogStart_))
                                       : (d < fogEnd_ ? 1.0f : 0.0f);
        case FogMode::Exponential:
            return Clamp01(std::exp(-fogDensity_ * d));
        case FogMode::ExponentialSquared: {
            float k = fogDensity_ * d;
            return Clamp01(std::exp(-k * k));
        }
    }
    return 1.0f;
}

void RenderSettings::ResetToDefaults() {
    fog_ = false;
    fogMode_ = FogMode::Linear;
    fogColor_ = Color::Hex(0xb8c4cc);
    fogDensity_ = 0.01f;
    fogStart_ = 30.0f;
    fogEnd_ = 300.0f;
    ambient_ = Color(0.4f, 0.42f, 0.46f);
    ambientMode_ = AmbientMode::Flat;
    ambientIntensity_ = 1.0f;
    skybox_.reset();
    environmentUpdates_ = 0;
    sunDirection_ = Vec3(-0.35f, -0.8f, 0.45f).Normalized();
    sunColor_ = Color(1.0f, 0.96f, 0.88f);
    sunIntensity_ = 1.0f;
}

}  // namespace engine

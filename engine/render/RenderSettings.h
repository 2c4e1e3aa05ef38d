#pragma once
// Scene-wide lighting and atmosphere: one directional light (the sun), ambient light, distance fog
// (switchable at run time) and the sky. Reset to the defaults when an engine shuts down.
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSettings {
public:
    enum class FogMode { Linear, Exponential, ExponentialSquared };
    enum class AmbientMode { Flat, Skybox };

    static bool Fog() { return fog_; }
    static void SetFog(bool on) { fog_ = on; }
    static FogMode GetFogMode() { return fogMode_; }
    static void SetFogMode(FogMode m) { fogMode_ = m; }
    static Color FogColor() { return fogColor_; }
    static void SetFogColor(Color c) { fogColor_ = c; }
    static float FogDensity() { return fogDensity_; }
    static void SetFogDensity(float d) { fogDensity_ = std::max(0.0f, d); }
    static float FogStartDistance() { return fogStart_; }
    static void SetFogStartDistance(float d) { fogStart_ = d; }
    static float FogEndDistance() { return fogEnd_; }
    static void SetFogEndDistance(float d) { fogEnd_ = d; }

    // Ambient light added to every lit surface. In Skybox mode UpdateEnvironment() derives it from
    // the sky material's colours.
    static Color AmbientLight() { return ambient_; }
    static void SetAmbientLight(Color c) { ambient_ = c; }
    static AmbientMode GetAmbientMode() { return ambientMode_; }
    static void SetAmbientMode(AmbientMode m) { ambientMode_ = m; }
    static float AmbientIntensity() { return ambientIntensity_; }
    static void SetAmbientIntensity(float v) { ambientIntensity_ = std::max(0.0f, v); }

    // The sky: a material with Shader::Sky (null: cameras clear to their background colour).
    static const MaterialPtr& Skybox() { return skybox_; }
    static void SetSkybox(MaterialPtr sky) { skybox_ = std::move(sky); }
    // Refreshes the environment lighting from the current sky (ambient in Skybox mode).
    static void UpdateEnvironment();
    // How many times the environment lighting was refreshed (for tests and the run report).
    static int EnvironmentUpdates() { return environmentUpdates_; }

    // The sun: direction the light travels (towards the ground), colour and intensity.
    static Vec3 SunDirection() { return sunDirection_; }
    static void SetSunDirection(Vec3 d) { sunDirection_ = d.Normalized(); }
    static Color SunColor() { return sunColor_; }
    static void SetSunColor(Color c) { sunColor_ = c; }
    static float SunIntensity() { return sunIntensity_; }
    static void SetSunIntensity(float v) { sunIntensity_ = std::max(0.0f, v); }

    // The player's draw distance in metres (0: as far as each camera's far plane): cameras see no
    // farther and the scene fades into the fog colour before it ends. A setting of the player, not of
    // a scene: ResetToDefaults leaves it.
    static float DrawDistance() { return drawDistance_; }
    static void SetDrawDistance(float metres) { drawDistance_ = metres > 0 ? metres : 0; }
    // Fog factor (1 = clear, 0 = fully fogged) at a distance, as the shaders compute it.
    static float FogFactor(float distance);
    static void ResetToDefaults();
    // Makes sure the settings return to their defaults whenever an engine shuts down.
    static void EnsureResetHook();

private:
    static inline float drawDistance_ = 0;
    static inline bool fog_ = false;
    static inline FogMode fogMode_ = FogMode::Linear;
    static inline Color fogColor_ = Color::Hex(0xb8c4cc);
    static inline float fogDensity_ = 0.01f;
    static inline float fogStart_ = 30.0f;
    static inline float fogEnd_ = 300.0f;
    static inline Color ambient_ = Color(0.4f, 0.42f, 0.46f);
    static inline AmbientMode ambientMode_ = AmbientMode::Flat;
    static inline float ambientIntensity_ = 1.0f;
    static inline MaterialPtr skybox_;
    static inline int environmentUpdates_ = 0;
    static inline Vec3 sunDirection_ = Vec3(-0.35f, -0.8f, 0.45f).Normalized();
    static inline Color sunColor_ = Color(1.0f, 0.96f, 0.88f);
    static inline float sunIntensity_ = 1.0f;
};

}  // namespace engine

#pragma once
// Particle effects: explosions, smoke, sparks, nitro flames, pickup flashes, police lights.
// Simulated on the CPU every frame in game time (a paused game freezes them), drawn as camera-facing
// soft round billboards in one instanced draw per system. Works the same headless (nothing drawn).
//
// Life of a system: Play() starts emitting (at time 0 unless it is already playing); emission runs
// for `duration` seconds, then starts over when `loop` is set or stops otherwise; IsPlaying() stays
// true until a non-looping system has finished emitting and all its particles have died. Stop()
// ends emission at once (particles live out their lifetime, or vanish with StopEmittingAndClear);
// Clear() removes the living particles. Play/Stop/Clear reach the child systems by default.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem final : public Component {
public:
    enum class ParticleSystemSimulationSpace { Local, World };
    enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
    enum class ParticleSystemShapeType { Sphere, Cone, Box };

    // A range given by two values; a random value between them is drawn per particle.
    struct MinMax {
        float min = 0, max = 0;
        MinMax() = default;
        MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
        MinMax(float a, float b) : min(a), max(b) {}
    };
    struct Burst {
        float time = 0;
        int count = 10;
        int cycles = 1;               // how many times the burst repeats in one cycle of the system
        float repeatInterval = 0.1f;  // seconds between repeats
    };
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0;
        MinMax startLifetime = 2.0f;
        MinMax startSpeed = 5.0f;
        MinMax startSize = 1.0f;
        Color startColor = Color::White();
        Color startColorAlt = Color(1, 1, 1, -1);  // alpha >= 0: each particle picks between the two
        float gravityModifier = 0;
        float drag = 0;  // fraction of the speed lost per second
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25;  // cone half-angle, degrees, around the local forward (+z)
        float radius = 0.5f;
        Vec3 boxSize{1, 1, 1};
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1, end = 0;  // multipliers of the start size at birth and death
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::White(), end = Color(1, 1, 1, 0);  // multiplied with the start colour
    };
    struct RendererModule {
        Material::BlendMode blend = Material::BlendMode::Additive;
        int sortingOrder = 0;  // effects draw in ascending order after the scene
    };
    struct Particle {
        Vec3 position;  // world or local space, as the system simulates
        Vec3 velocity;
        float age = 0, lifetime = 1;
        float size = 1;
        Color color;
    };

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }
    EmissionModule& emission() { return emission_; }
    ShapeModule& shape() { return shape_; }
    SizeOverLifetimeModule& sizeOverLifetime() { return sizeOverLifetime_; }
    ColorOverLifetimeModule& colorOverLifetime() { return colorOverLifetime_; }
    RendererModule& renderer() { return renderer_; }
    const RendererModule& renderer() const { return renderer_; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once (playing or not).
    void Emit(int count);
    // Advances the simulation by `dt` seconds (the component does this every frame).
    void Simulate(float dt);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float PlaybackTime() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Where a particle is in world space this frame.
    Vec3 WorldPosition(const Particle& p) const;
    // Size and colour of a particle now (start values with the over-lifetime curves applied).
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    // Playing systems on active objects (and stopped ones that still have particles).
    static const std::vector<ParticleSystem*>& AllSystems();
    // The scene moved back by `delta`: the particles of world-space systems move with it (local ones
    // ride on their objects).
    static void ShiftWorldSpaceParticles(Vec3 delta);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn();
    float Rand01();
    float RandRange(const MinMax& r) { return r.min + (r.max - r.min) * Rand01(); }
    void EmitBursts(float from, float to);
    void ReserveParticles();
    // This system and those below it (a list reused by every call).
    const std::vector<ParticleSystem*>& Family() const;

    MainModule main_;
    EmissionModule emission_;
    ShapeModule shape_;
    SizeOverLifetimeModule sizeOverLifetime_;
    ColorOverLifetimeModule colorOverLifetime_;
    RendererModule renderer_;

    std::vector<Particle> particles_;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool playedOnAwake_ = false;
    uint32_t rng_ = 0;
    size_t registryIndex_ = SIZE_MAX;
};

}  // namespace engine

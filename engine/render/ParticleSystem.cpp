/*
 * Simulates particle effects and answers where each particle is and how it looks now. Play resets
 * the clock and starts emission. Update passes the frame time to Simulate, which first ages and
 * moves the living particles, then advances the emission clock and spawns new ones by rate and by
 * burst. Spawn picks place, direction and start values with the system's own random numbers.
 * Enabled systems stand in one shared list, which ShiftWorldSpaceParticles walks.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> list;
    return list;
}
uint32_t g_seedCounter = 0x9e3779b9u;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::AllSystems() {
    return Registry();
}

float ParticleSystem::Rand01() {
    // xorshift32: effects keep their own generator so that they never disturb the game's random draws.
    if (rng_ == 0) {
        // Zero means not seeded yet. The | 1 is needed because xorshift maps 0 to 0; from any
        // other state it never reaches 0, so each system is seeded once.
        g_seedCounter = g_seedCounter * 1664525u + 1013904223u;
        rng_ = g_seedCounter | 1u;
    }
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::ReserveParticles() {
    const auto wanted = static_cast<size_t>(std::max(0, main_.maxParticles));
    if (particles_.capacity() < wanted) particles_.reserve(wanted);
}

namespace {
// One reused list: a child is played, stopped or asked on its own, never back through here. Sized
// when the first effect is switched on (while pools are built), not at the first effect played.
std::vector<ParticleSystem*>& FamilyList() {
    static thread_local std::vector<ParticleSystem*> family;
    if (family.capacity() < 64) family.reserve(64);
    return family;
}
}  // namespace

// The list holds this system too, so callers skip it. They pass false to the others, so that
// nothing refills the list while it is being walked.
const std::vector<ParticleSystem*>& ParticleSystem::Family() const {
    std::vector<ParticleSystem*>& family = FamilyList();
    family.clear();
    gameObject()->GetComponentsInChildren(family, true);
    return family;
}

void ParticleSystem::OnEnable() {
    // Pooled effects are switched on once while their pool is built: the buffer is sized then, not
    // at the first effect of a race.
    ReserveParticles();
    static_cast<void>(FamilyList());
    registryIndex_ = Registry().size();
    Registry().push_back(this);
    if (main_.playOnAwake && !playedOnAwake_) {
        playedOnAwake_ = true;
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    auto& reg = Registry();
    if (registryIndex_ < reg.size() && reg[registryIndex_] == this) {
        reg[registryIndex_] = reg.back();
        reg[registryIndex_]->registryIndex_ = registryIndex_;
        reg.pop_back();
    }
    registryIndex_ = SIZE_MAX;
}

void ParticleSystem::Play(bool withChildren) {
    if (!playing_) {
        time_ = 0;
        emitCarry_ = 0;
        delayLeft_ = main_.startDelay;
        playing_ = true;
        emitting_ = true;
        ReserveParticles();
        // Bursts at time 0 go out with the first frame.
        if (delayLeft_ <= 0) EmitBursts(-1.0f, 0.0f);
    }
    if (withChildren)
        for (ParticleSystem* c : Family())
            if (c != this) c->Play(false);
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    // Living particles can still move after this, because Simulate ages them before it looks at
    // playing_.
    playing_ = false;
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
    if (withChildren)
        for (ParticleSystem* c : Family())
            if (c != this) c->Stop(false, behavior);
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (ParticleSystem* c : Family())
            if (c != this) c->Clear(false);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || !particles_.empty()) return true;
    if (withChildren)
        for (ParticleSystem* c : Family())
            if (c != this && c->IsAlive(false)) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the limit new particles are dropped, not queued.
    if (static_cast<int>(particles_.size()) >= main_.maxParticles) return;
    Particle p;
    Vec3 localPos, localDir;
    switch (shape_.shapeType) {
        case ParticleSystemShapeType::Sphere: {
            // Even picks of z and angle spread the directions evenly over the sphere. The cube
            // root does the same for the volume: a draw of 0.125 lands at half the radius, which
            // encloses an eighth of it.
            float z = Rand01() * 2 - 1, a = Rand01() * 2 * kPi;
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            localDir = {r * std::cos(a), r * std::sin(a), z};
            localPos = localDir * (shape_.radius * std::cbrt(Rand01()));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            float a = Rand01() * 2 * kPi;
            float rr = shape_.radius * std::sqrt(Rand01());
            localPos = {rr * std::cos(a), rr * std::sin(a), 0};
            // At 45 degrees the tangent is 1, and a draw of 0.25 gives a spread of 0.5, about 27
            // degrees off the axis. The limit of 89 keeps the tangent from blowing up.
            float spread = std::tan(Clamp(shape_.angle, 0.0f, 89.0f) * kDeg2Rad) * std::sqrt(Rand01());
            float b = Rand01() * 2 * kPi;
            localDir = Vec3(spread * std::cos(b), spread * std::sin(b), 1).Normalized();
            break;
        }
        case ParticleSystemShapeType::Box:
            localPos = {(Rand01() - 0.5f) * shape_.boxSize.x, (Rand01() - 0.5f) * shape_.boxSize.y,
                        (Rand01() - 0.5f) * shape_.boxSize.z};
            localDir = Vec3::Forward();
            break;
    }
    float speed = RandRange(main_.startSpeed);
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = transform();
        // Converted once at birth, so the particle does not follow the object afterwards; local
        // ones are converted by WorldPosition on each call.
        p.position = t->TransformPoint(localPos);
        p.velocity = t->TransformDirection(localDir) * speed;
    } else {
        p.position = localPos;
        p.velocity = localDir * speed;
    }
    // The floor keeps age / lifetime defined in CurrentSize and CurrentColor.
    p.lifetime = std::max(0.001f, RandRange(main_.startLifetime));
    p.size = RandRange(main_.startSize);
    p.color = main_.startColor;
    if (main_.startColorAlt.a >= 0 && Rand01() < 0.5f) p.color = main_.startColorAlt;
    particles_.push_back(p);
}

void ParticleSystem::EmitBursts(float from, float to) {
    // Bursts whose (repeated) time falls in (from, to].
    for (const Burst& b : emission_.bursts) {
        int cycles = std::max(1, b.cycles);
        for (int k = 0; k < cycles; ++k) {
            // Time 1 with 3 cycles every 0.5 gives 1, 1.5 and 2, and the window (1.4, 1.6] fires
            // just the second. Leaving out the start of the window keeps back-to-back steps from
            // firing a burst twice, so a burst at 0 needs the separate call with -1 and 0.
            float t = b.time + static_cast<float>(k) * std::max(0.0f, b.repeatInterval);
            if (t > main_.duration) break;
            if (t > from && t <= to) Emit(b.count);
        }
    }
}

void ParticleSystem::ShiftWorldSpaceParticles(Vec3 delta) {
    for (ParticleSystem* ps : AllSystems()) {
        if (ps->main_.simulationSpace != ParticleSystemSimulationSpace::World) continue;
        for (Particle& p : ps->particles_) p.position = p.position - delta;
    }
}

void ParticleSystem::Update() {
    Simulate(main_.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move the living particles.
    float gravity = -9.81f * main_.gravityModifier;
    // Drag 2 over 0.1 seconds keeps 0.8 of the speed; the floor of 0 stops a long step from
    // reversing it.
    float dragKeep = main_.drag > 0 ? std::max(0.0f, 1.0f - main_.drag * dt) : 1.0f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and i stays put so that this one is updated too.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y += gravity * dt;
        p.velocity *= dragKeep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Only the time past the delay counts for emission: 0.1 left and a step of 0.25 give 0.15.
        dt = -delayLeft_;
        EmitBursts(-1.0f, 0.0f);
    }
    if (emitting_) {
        float duration = std::max(0.001f, main_.duration);
        float remaining = dt;
        while (remaining > 0 && emitting_) {
            // Cuts the step at the end of the cycle: with duration 1, time 0.9 and dt 0.3, a
            // looping system runs 0.1, wraps to 0 and runs 0.2.
            float step = std::min(remaining, duration - time_);
            float from = time_;
            time_ += step;
            remaining -= step;
            if (emission_.enabled) {
                emitCarry_ += emission_.rateOverTime * step;
                // The fraction is carried over: 10 per second at 0.016 seconds adds 0.16 a step,
                // so the seventh reaches 1.12, emits one and keeps 0.12.
                int n = static_cast<int>(emitCarry_);
                emitCarry_ -= static_cast<float>(n);
                Emit(n);
                EmitBursts(from, time_);
            }
            if (time_ >= duration - 1e-6f) {
                if (main_.loop) {
                    time_ = 0;
                    if (emission_.enabled) EmitBursts(-1.0f, 0.0f);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (main_.simulationSpace == ParticleSystemSimulationSpace::World) return p.position;
    return transform()->TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!sizeOverLifetime_.enabled) return p.size;
    // With start 1 and end 0, a particle 0.5 seconds into a life of 2 has 0.75 of its start size.
    float t = Clamp01(p.age / p.lifetime);
    return p.size * Lerp(sizeOverLifetime_.start, sizeOverLifetime_.end, t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime_.enabled) return p.color;
    float t = Clamp01(p.age / p.lifetime);
    return p.color * Lerp(colorOverLifetime_.start, colorOverLifetime_.end, t);
}

}  // namespace engine

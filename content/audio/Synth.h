#pragma once
// A small synthesizer for the game's sounds and music: oscillators, envelopes, filters, noise,
// echo and reverb, plus a helper that runs a process over a circular buffer so that a loop joins seamlessly.
// Everything is deterministic: randomness comes from a seeded generator owned by the caller.
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::synth {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 6.283185307179586;

// Frequency of a MIDI note (69 = A4 = 440 Hz).
inline double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
inline double Cents(double c) {
    return std::pow(2.0, c / 1200.0);
}

// xorshift64*: cheap, seeded, the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t NextU() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 2685821657736338717ull;
    }
    float Uniform() { return static_cast<float>((NextU() >> 40) * (1.0 / 16777216.0)); }  // [0, 1)
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }                                   // [-1, 1)

private:
    uint64_t s_;
};

// Oscillators take a phase in cycles and (for the band-limited ones) the phase step per sample.
inline constexpr int kSineTable = 4096;
const float* SineTableData();

// Sine from a table with linear interpolation (error below 1e-6, several times faster than sin).
inline float Sine(double phase) {
    static const float* const v = SineTableData();
    double whole = static_cast<double>(static_cast<int64_t>(phase));
    if (whole > phase) whole -= 1.0;
    double x = (phase - whole) * kSineTable;
    int i = static_cast<int>(x);
    if (i >= kSineTable) i = kSineTable - 1;
    float f = static_cast<float>(x - i);
    return v[i] + (v[i + 1] - v[i]) * f;
}

// Polynomial band-limited step: smooths the jump of a saw or square (phase in [0, 1)).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0;
}
inline float Saw(double phase, double dt) {
    return static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
}
// A pulse of duty `width`, its mean removed (a narrow pulse would otherwise carry a DC offset).
inline float Square(double phase, double dt, double width = 0.5) {
    double v = (phase < width ? 1.0 : -1.0) - (2.0 * width - 1.0);
    v += PolyBlep(phase, dt);
    double p2 = phase - width;
    if (p2 < 0) p2 += 1.0;
    v -= PolyBlep(p2, dt);
    return static_cast<float>(v);
}
float Triangle(double phase);

// A phase accumulator.
struct Osc {
    double phase = 0;
    double Step(double hz) {
        double dt = hz / kRate;
        double p = phase;
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;  // dt is below 1 for every audible frequency
        return p;
    }
};

// Attack-decay-sustain-release level at time t of a note held for `gate` seconds.
float Adsr(float t, float gate, float a, float d, float s, float r);
inline float Decay(float t, float tau) {
    return std::exp(-t / tau);
}

// Topology-preserving state-variable filter (low, band and high outputs).
class Svf {
public:
    void Set(float cutoffHz, float q);
    void Process(float x) {
        float v3 = x - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k_ * v1 - v2;
    }
    float low = 0, band = 0, high = 0;

private:
    float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

class OnePole {
public:
    void Set(float cutoffHz) { a_ = 1.0f - std::exp(-static_cast<float>(kTwoPi) * cutoffHz / kRate); }
    float Low(float x) { return z_ += a_ * (x - z_); }
    float High(float x) { return x - Low(x); }

private:
    float a_ = 1, z_ = 0;
};

// A feedback echo with a damped repeat.
class Echo {
public:
    Echo(int delaySamples, float feedback, float damp);
    float Process(float x);

private:
    std::vector<float> line_;
    size_t pos_ = 0;
    float feedback_, damp_, lp_ = 0;
};

// A small Schroeder/Moorer room (four combs, two all-passes); `spread` offsets the right channel.
class Reverb {
public:
    Reverb(float roomSize, float damping, int spread);
    float Process(float x);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    Comb combs_[4];
    AllPass allpasses_[2];
    float feedback_, damp_;
};

// Constant-power panning gains.
struct Pan {
    explicit Pan(float pan);  // -1 left .. +1 right
    float left, right;
};

// An exponential decay stepped per sample: value() starts at 1 and falls by e every `tau` seconds.
struct DecayEnv {
    explicit DecayEnv(float tau) : k(std::exp(-1.0f / (tau * kRate))) {}
    float Next() {
        float r = v;
        v *= k;
        return r;
    }
    float v = 1, k;
};

// Runs a stateful per-sample process over a circular signal twice and keeps the second pass, so the
// process's state at the seam is the steady state and the loop stays continuous.
// The warm-up only needs as much of the loop's end as the process remembers (`memoryFrames`).
template <typename F>
void ProcessCircular(std::vector<float>& x, F&& process, size_t memoryFrames = static_cast<size_t>(-1)) {
    size_t from = memoryFrames >= x.size() ? 0 : x.size() - memoryFrames;
    for (size_t i = from; i < x.size(); ++i) (void)process(x[i]);
    for (float& v : x) v = process(v);
}

// Scales so that the largest magnitude is `peak`.
void Normalize(std::vector<float>& x, float peak);
// Gentle saturation that keeps |x| < 1.
inline float SoftClip(float x) {
    return std::tanh(x);
}
// Short linear fades at both ends of a one-shot sound (no click at start or end).
void Fade(std::vector<float>& x, float inSeconds, float outSeconds);

}  // namespace content::synth

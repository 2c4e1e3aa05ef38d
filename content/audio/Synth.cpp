/*
 * Supplies the signal blocks that instruments and effects are built from: envelope, sine table,
 * filter, echo, reverb, panning and whole-buffer clean-up. The filter, echo and reverb carry state
 * from sample to sample, so each sound stream needs its own instance.
 */
#include "content/audio/Synth.h"

#include <algorithm>

namespace content::synth {
// Phase is in cycles from 0 to 1: 0 gives -1, 0.25 gives 0 and 0.5 gives the peak of 1.
float Triangle(double phase) {
    return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

float Adsr(float t, float gate, float a, float d, float s, float r) {
    if (t < 0) return 0;
    auto held = [&](float u) {
        if (u < a) return a > 0 ? u / a : 1.0f;
        u -= a;
        if (u < d) return 1.0f - (1.0f - s) * (u / d);
        return s;
    };
    if (t < gate) return held(t);
    // The release starts from the level actually reached, so a note let go early does not jump.
    // With an attack of 0.18 s and a gate of 0.09 s it falls from 0.5.
    float lvl = held(gate);
    float u = t - gate;
    return u >= r ? 0.0f : lvl * (1.0f - u / r);
}

const float* SineTableData() {
    struct SineTable {
        // The extra last entry closes the cycle, so a reader can use entry i + 1 without wrapping.
        float v[kSineTable + 1];
        SineTable() {
            for (int i = 0; i <= kSineTable; ++i)
                v[i] = static_cast<float>(std::sin(kTwoPi * i / kSineTable));
        }
    };
    static const SineTable t;
    return t.v;
}

void Svf::Set(float cutoffHz, float q) {
    // Staying below half the sample rate keeps the tangent away from its pole.
    float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kRate);
    g_ = std::tan(static_cast<float>(kTwoPi / 2.0) * fc / kRate);
    k_ = 1.0f / std::max(0.5f, q);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

Echo::Echo(int delaySamples, float feedback, float damp)
    : line_(static_cast<size_t>(std::max(1, delaySamples)), 0.0f), feedback_(feedback), damp_(damp) {}

// Reading before writing makes the delay exactly the line's length. The feedback passes through a
// low-pass, so each repeat is duller.
float Echo::Process(float x) {
    float out = line_[pos_];
    lp_ += damp_ * (out - lp_);
    line_[pos_] = x + lp_ * feedback_;
    if (++pos_ == line_.size()) pos_ = 0;
    return out;
}

// Unequal lengths keep the echoes from piling up on one period. Spread shifts them all and must
// stay above -441, or the shortest buffer would be empty.
Reverb::Reverb(float roomSize, float damping, int spread) : feedback_(roomSize), damp_(damping) {
    const int combLen[4] = {1557, 1617, 1491, 1422};
    const int apLen[2] = {556, 441};
    for (int i = 0; i < 4; ++i) combs_[i].buf.assign(static_cast<size_t>(combLen[i] + spread), 0.0f);
    for (int i = 0; i < 2; ++i) allpasses_[i].buf.assign(static_cast<size_t>(apLen[i] + spread), 0.0f);
}

// Four combs run side by side and are summed, hence the input scale of 0.25; two all-passes in
// series then smear the result.
float Reverb::Process(float x) {
    float in = x * 0.25f, out = 0;
    for (Comb& c : combs_) {
        float y = c.buf[c.pos];
        c.store = y * (1.0f - damp_) + c.store * damp_;
        c.buf[c.pos] = in + c.store * feedback_;
        if (++c.pos == c.buf.size()) c.pos = 0;
        out += y;
    }
    for (AllPass& a : allpasses_) {
        float b = a.buf[a.pos];
        a.buf[a.pos] = out + b * 0.5f;
        if (++a.pos == a.buf.size()) a.pos = 0;
        out = b - out;
    }
    return out;
}

Pan::Pan(float pan) {
    // Constant power, unity in the centre.
    float p = std::clamp(pan, -1.0f, 1.0f);
    // The centre gives 45 degrees, where both gains are 1; hard left gives about 1.414 and 0.
    float angle = (p + 1.0f) * 0.25f * static_cast<float>(kTwoPi / 2.0);
    left = std::cos(angle) * 1.41421356f;
    right = std::sin(angle) * 1.41421356f;
}

void Normalize(std::vector<float>& x, float peak) {
    float m = 0;
    for (float v : x) m = std::max(m, std::fabs(v));
    // Silence is left as it is, which also avoids dividing by zero.
    if (m <= 1e-9f) return;
    float g = peak / m;
    for (float& v : x) v *= g;
}

void Fade(std::vector<float>& x, float inSeconds, float outSeconds) {
    size_t n = x.size();
    size_t fi = std::min(n, static_cast<size_t>(inSeconds * kRate));
    size_t fo = std::min(n, static_cast<size_t>(outSeconds * kRate));
    for (size_t i = 0; i < fi; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(fi);
    // Counts back from the end, so the last sample becomes exactly zero.
    for (size_t i = 0; i < fo; ++i) x[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

}  // namespace content::synth

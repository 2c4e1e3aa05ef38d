#include "content/audio/EffectParts.h"

#include <algorithm>

namespace content::effects {
using namespace synth;

Buf Make(float seconds) {
    return Buf(static_cast<size_t>(seconds * kRate), 0.0f);
}

// A struck bell / chime: FM with a decaying index (ratio 3.5 gives a glassy partial).
void Bell(Buf& b, float at, float hz, float gain, float decay, float ratio, float index) {
    size_t s0 = static_cast<size_t>(at * kRate);
    Osc car, mod;
    DecayEnv amp(decay), idx(decay * 0.4f);
    for (size_t i = s0; i < b.size(); ++i) {
        float t = T(i - s0);
        float env = amp.Next() * std::min(1.0f, t / 0.002f);
        if (env < 1e-4f && t > 0.01f) break;
        double m = Sine(mod.Step(hz * ratio)) * index * idx.Next();
        b[i] += gain * env * Sine(car.Step(hz) + m / kTwoPi);
    }
}

// A plucked square/pulse note with a short filter snap.
void Blip(Buf& b, float at, float dur, float hz, float gain, float width) {
    size_t s0 = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(dur * kRate);
    Osc o;
    Svf f;
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = T(i);
        float env = Adsr(t, dur * 0.7f, 0.002f, dur * 0.3f, 0.6f, dur * 0.3f);
        if ((i & 15) == 0) f.Set(1200.0f + 6000.0f * Decay(t, 0.05f), 0.8f);
        f.Process(Square(o.Step(hz), hz / kRate, width));
        b[s0 + i] += gain * env * f.low;
    }
}

// Band-passed noise with an envelope: whooshes, hits, hiss.
void NoiseBand(Buf& b, Rng& rng, float at, float dur, float fromHz, float toHz, float q, float gain,
               float attack, float tau) {
    size_t s0 = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(dur * kRate);
    Svf f;
    DecayEnv dec(tau);
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = T(i);
        float k = t / dur;
        if ((i & 15) == 0) f.Set(fromHz * std::pow(toHz / fromHz, k), q);
        f.Process(rng.Bipolar());
        float env = std::min(1.0f, t / std::max(1e-4f, attack)) * dec.Next();
        b[s0 + i] += gain * env * f.band;
    }
}

// A falling sine thump (kick, boom, body of a hit).
void Thump(Buf& b, float at, float fromHz, float toHz, float sweepTau, float gain, float tau) {
    size_t s0 = static_cast<size_t>(at * kRate);
    Osc o;
    DecayEnv amp(tau), sweep(sweepTau);
    for (size_t i = s0; i < b.size(); ++i) {
        float t = T(i - s0);
        float env = amp.Next() * std::min(1.0f, t / 0.001f);
        if (env < 1e-4f && t > 0.01f) break;
        float hz = toHz + (fromHz - toHz) * sweep.Next();
        b[i] += gain * env * Sine(o.Step(hz));
    }
}

// Low-passed noise rumble with crackle: the bulk of an explosion.
void Rumble(Buf& b, Rng& rng, float at, float cutoff, float gain, float tau, float crackle) {
    size_t s0 = static_cast<size_t>(at * kRate);
    Svf f, f2;
    f2.Set(cutoff * 0.5f, 0.6f);
    DecayEnv amp(tau), crack(tau * 0.8f);
    for (size_t i = s0; i < b.size(); ++i) {
        float t = T(i - s0);
        if (((i - s0) & 15) == 0) f.Set(cutoff * (0.35f + 0.65f * Decay(t, tau * 0.6f)), 0.7f);
        f.Process(rng.Bipolar());
        f2.Process(f.low);
        float env = std::min(1.0f, t / 0.004f) * amp.Next();
        float c = 0;
        if (rng.Uniform() < crackle * crack.Next()) c = rng.Bipolar() * 0.8f;
        b[i] += gain * env * (f2.low * 1.8f + c);
    }
}

void RemoveDc(Buf& b) {
    // Below the lowest note of any effect: only the offset and the rumble no speaker plays go.
    Svf hp;
    hp.Set(30, 0.7f);
    for (float& v : b) {
        hp.Process(v);
        v = hp.high;
    }
}

void RemoveMean(Buf& b) {
    double sum = 0;
    for (float v : b) sum += v;
    const float mean = static_cast<float>(sum / static_cast<double>(std::max<size_t>(1, b.size())));
    for (float& v : b) v -= mean;
}

void Finish(Buf& b, float peak, float fadeIn, float fadeOut) {
    RemoveDc(b);
    for (float& v : b) v = SoftClip(v);
    Normalize(b, peak);
    RemoveMean(b);  // what the high-pass leaves of a short sound's offset
    Fade(b, fadeIn, fadeOut);
}

void AddEcho(Buf& b, float delay, float feedback, float mix) {
    Echo e(static_cast<int>(delay * kRate), feedback, 0.5f);
    for (float& v : b) v += mix * e.Process(v);
}

void AddRoom(Buf& b, float size, float mix) {
    Reverb r(size, 0.4f, 0);
    for (float& v : b) v += mix * r.Process(v);
}
}  // namespace content::effects

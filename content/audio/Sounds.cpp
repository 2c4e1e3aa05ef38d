// Recipes of every sound and theme of the game. Each recipe has its own fixed seed, so a clip is the
// same on every run; loops are built on circular buffers (tails wrap to the start) or from whole
// numbers of cycles, so they repeat without a click.
#include "content/audio/Sounds.h"

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "content/audio/Synth.h"
#include "engine/audio/AudioClipRegistry.h"

namespace content {
namespace {
using namespace synth;
using Buf = std::vector<float>;

Buf Make(float seconds) {
    return Buf(static_cast<size_t>(seconds * kRate), 0.0f);
}
float T(size_t i) {
    return static_cast<float>(i) / kRate;
}

// ---- building blocks of the effects -------------------------------------------------------------

// A struck bell / chime: FM with a decaying index (ratio 3.5 gives a glassy partial).
void Bell(Buf& b, float at, float hz, float gain, float decay, float ratio = 3.5f, float index = 2.5f) {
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
void Blip(Buf& b, float at, float dur, float hz, float gain, float width = 0.5f) {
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

// Adds `src` with a gain (used to layer a recipe from parts).
void Finish(Buf& b, float peak, float fadeIn, float fadeOut) {
    for (float& v : b) v = SoftClip(v);
    Normalize(b, peak);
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

// ---- the effects --------------------------------------------------------------------------------

Buf Click() {
    Buf b = Make(0.06f);
    Rng rng(101);
    NoiseBand(b, rng, 0, 0.01f, 4000, 3000, 1.2f, 0.6f, 0.0005f, 0.003f);
    Bell(b, 0, 1900, 0.7f, 0.012f, 2.0f, 0.8f);
    Finish(b, 0.7f, 0.0005f, 0.01f);
    return b;
}

Buf Go() {
    // A bright brass-like stab on a major chord with a rising lead-in.
    Buf b = Make(1.0f);
    Rng rng(102);
    const float notes[4] = {72, 76, 79, 84};
    for (int n = 0; n < 4; ++n) {
        Osc o1, o2;
        Svf f;
        double hz = NoteHz(notes[n]);
        for (size_t i = 0; i < b.size(); ++i) {
            float t = T(i);
            float env = Adsr(t, 0.45f, 0.01f, 0.15f, 0.7f, 0.45f);
            if ((i & 15) == 0) f.Set(800.0f + 5200.0f * Decay(t, 0.25f), 1.0f);
            const double h1 = hz * 0.99654, h2 = hz * 1.00347;  // -6 and +6 cents
            f.Process(0.5f * (Saw(o1.Step(h1), h1 / kRate) + Saw(o2.Step(h2), h2 / kRate)));
            b[i] += 0.28f * env * f.low;
        }
    }
    Blip(b, 0.0f, 0.05f, static_cast<float>(NoteHz(67)), 0.3f);
    Thump(b, 0, 160, 50, 0.04f, 0.6f, 0.12f);
    AddRoom(b, 0.75f, 0.25f);
    Finish(b, 0.85f, 0.001f, 0.15f);
    return b;
}

Buf NitroBurst() {
    // The nitro rocket: a rising jet whoosh on a low boom.
    Buf b = Make(1.3f);
    Rng rng(103);
    NoiseBand(b, rng, 0, 1.3f, 300, 5000, 1.5f, 1.0f, 0.05f, 0.5f);
    NoiseBand(b, rng, 0, 0.6f, 2000, 8000, 0.8f, 0.4f, 0.002f, 0.15f);
    Thump(b, 0, 120, 40, 0.08f, 0.8f, 0.35f);
    Finish(b, 0.85f, 0.001f, 0.2f);
    return b;
}

Buf NitroStart() {
    Buf b = Make(1.0f);
    Rng rng(104);
    NoiseBand(b, rng, 0, 1.0f, 600, 6000, 2.0f, 1.0f, 0.01f, 0.35f);
    Thump(b, 0, 200, 60, 0.03f, 0.7f, 0.08f);
    // A pop of the ignition.
    NoiseBand(b, rng, 0, 0.05f, 2500, 1500, 0.8f, 0.8f, 0.0005f, 0.012f);
    Finish(b, 0.85f, 0.0005f, 0.2f);
    return b;
}

Buf BackToNormal() {
    // Power-down: a falling filtered saw.
    Buf b = Make(0.7f);
    Osc o1, o2;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = T(i);
        double hz = 200.0 + 700.0 * Decay(t, 0.18f);
        if ((i & 15) == 0) f.Set(600.0f + 3000.0f * Decay(t, 0.2f), 2.0f);
        f.Process(0.5f * (Saw(o1.Step(hz), hz / kRate) + Saw(o2.Step(hz * 1.007), hz / kRate)));
        b[i] = f.low * Adsr(t, 0.45f, 0.005f, 0.1f, 0.8f, 0.25f);
    }
    Finish(b, 0.75f, 0.001f, 0.1f);
    return b;
}

Buf RoadBlockHit() {
    // Plastic and wood smashing: a thud, several resonant knocks and scattering debris.
    Buf b = Make(0.9f);
    Rng rng(105);
    Thump(b, 0, 130, 55, 0.03f, 0.9f, 0.1f);
    const float knocks[4] = {420, 910, 1530, 2380};
    for (int k = 0; k < 4; ++k)
        NoiseBand(b, rng, 0.004f * k, 0.4f, knocks[k], knocks[k] * 0.9f, 6.0f, 0.9f, 0.0005f, 0.06f);
    for (int d = 0; d < 7; ++d) {
        float at = 0.08f + 0.09f * d + 0.03f * rng.Uniform();
        NoiseBand(b, rng, at, 0.08f, 1500 + 2500 * rng.Uniform(), 1200, 3.0f, 0.35f * (1.0f - d / 8.0f),
                  0.0005f, 0.015f);
    }
    Finish(b, 0.85f, 0.0005f, 0.1f);
    return b;
}

Buf MissionCompleted() {
    // A short fanfare: arpeggio up, then a bell chord with echo.
    Buf b = Make(2.0f);
    const float arp[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Blip(b, 0.1f * i, 0.14f, static_cast<float>(NoteHz(arp[i])), 0.35f, 0.25f);
        Bell(b, 0.1f * i, static_cast<float>(NoteHz(arp[i] + 12)), 0.12f, 0.2f);
    }
    for (float n : {72.0f, 76.0f, 79.0f, 83.0f, 88.0f})
        Bell(b, 0.42f, static_cast<float>(NoteHz(n)), 0.25f, 0.6f, 2.0f, 1.2f);
    AddEcho(b, 0.18f, 0.35f, 0.35f);
    AddRoom(b, 0.8f, 0.2f);
    Finish(b, 0.85f, 0.001f, 0.3f);
    return b;
}

Buf Cannon(uint64_t seed, float boomHz, float length) {
    Buf b = Make(length);
    Rng rng(seed);
    // The crack of the muzzle, the boom, the rolling tail.
    NoiseBand(b, rng, 0, 0.04f, 3000, 2000, 0.7f, 1.2f, 0.0003f, 0.008f);
    Thump(b, 0, boomHz * 3, boomHz, 0.05f, 1.0f, 0.35f);
    Rumble(b, rng, 0.005f, 1400, 1.1f, 0.4f, 0.01f);
    AddRoom(b, 0.85f, 0.3f);
    Finish(b, 0.9f, 0.0003f, 0.3f);
    return b;
}

Buf Explosion(uint64_t seed, float length, float ring) {
    Buf b = Make(length);
    Rng rng(seed);
    Thump(b, 0, 90, 28, 0.15f, 1.0f, 0.5f);
    Rumble(b, rng, 0, 2400, 1.4f, 0.45f, 0.05f);
    NoiseBand(b, rng, 0, 0.15f, 1800, 900, 0.7f, 0.7f, 0.001f, 0.05f);
    if (ring > 0) {
        // Metal of the tank ringing on.
        for (float hz : {311.0f, 743.0f, 1267.0f}) Bell(b, 0.01f, hz, ring, 0.5f, 1.41f, 1.5f);
    }
    AddRoom(b, 0.85f, 0.35f);
    Finish(b, 0.9f, 0.0005f, 0.4f);
    return b;
}

Buf Bang(uint64_t seed) {
    // A car hit: a low body thud and inharmonic metal partials over a crunch.
    Buf b = Make(0.6f);
    Rng rng(seed);
    float detune = 0.9f + 0.2f * rng.Uniform();
    Thump(b, 0, 110 * detune, 45, 0.02f, 1.0f, 0.09f);
    Rumble(b, rng, 0, 3500, 0.6f, 0.08f, 0.15f);
    for (float hz : {523.0f, 1187.0f, 1873.0f, 2710.0f})
        Bell(b, 0.002f, hz * detune, 0.18f, 0.12f + 0.1f * rng.Uniform(), 1.37f, 2.0f);
    Finish(b, 0.9f, 0.0003f, 0.1f);
    return b;
}

Buf PickupCoin() {
    Buf b = Make(0.4f);
    Blip(b, 0, 0.07f, 988, 0.5f, 0.5f);
    Blip(b, 0.07f, 0.33f, 1319, 0.5f, 0.5f);
    Bell(b, 0.07f, 2638, 0.1f, 0.08f, 2.0f, 0.6f);
    Finish(b, 0.7f, 0.0005f, 0.05f);
    return b;
}

Buf PickupCoinSpecial() {
    Buf b = Make(0.7f);
    const float n[4] = {88, 92, 95, 100};
    for (int i = 0; i < 4; ++i) {
        Blip(b, 0.05f * i, 0.2f, static_cast<float>(NoteHz(n[i])), 0.35f, 0.3f);
        Bell(b, 0.05f * i, static_cast<float>(NoteHz(n[i] + 12)), 0.15f, 0.15f, 2.0f, 1.0f);
    }
    AddEcho(b, 0.09f, 0.3f, 0.3f);
    Finish(b, 0.75f, 0.0005f, 0.1f);
    return b;
}

Buf PickupMagnet() {
    // A wobbling rising hum.
    Buf b = Make(0.6f);
    Osc car, mod, vib;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = T(i);
        double hz = 280 + 700 * (t / 0.6f) + 30 * Sine(vib.Step(14));
        double m = Sine(mod.Step(hz * 1.5)) * 1.8;
        b[i] = Sine(car.Step(hz) + m / kTwoPi) * Adsr(t, 0.45f, 0.02f, 0.1f, 0.8f, 0.15f);
    }
    // A dense tone: held lower than the other pickups' peaks to sound as loud as they do.
    Finish(b, 0.5f, 0.002f, 0.05f);
    return b;
}

Buf PickupShield() {
    // A shimmering chord swelling up, chorused triangles.
    Buf b = Make(0.8f);
    const float n[3] = {76, 83, 88};
    for (int k = 0; k < 3; ++k) {
        Osc o1, o2;
        double hz = NoteHz(n[k]);
        for (size_t i = 0; i < b.size(); ++i) {
            float t = T(i);
            if (t < 0.06f * k) continue;
            float u = t - 0.06f * k;
            float env = Adsr(u, 0.35f, 0.01f, 0.2f, 0.6f, 0.3f);
            b[i] += 0.3f * env *
                    (Triangle(o1.Step(hz * 0.99539)) + Triangle(o2.Step(hz * 1.00463)));  // -8, +8 cents
        }
    }
    AddEcho(b, 0.07f, 0.3f, 0.25f);
    Finish(b, 0.7f, 0.002f, 0.1f);
    return b;
}

Buf PickupNitro() {
    Buf b = Make(0.6f);
    Rng rng(106);
    Osc o;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = T(i);
        double hz = 220 * std::pow(4.0, t / 0.45f);
        if ((i & 15) == 0) f.Set(static_cast<float>(hz) * 3.0f, 3.0f);
        f.Process(Saw(o.Step(hz), hz / kRate));
        b[i] = 0.6f * f.low * Adsr(t, 0.45f, 0.005f, 0.1f, 0.9f, 0.12f);
    }
    NoiseBand(b, rng, 0, 0.6f, 1000, 7000, 1.5f, 0.6f, 0.05f, 0.3f);
    Finish(b, 0.75f, 0.001f, 0.05f);
    return b;
}

Buf PickupGallon() {
    // Fuel sloshing in: three bubbles rising in pitch, then a soft metal clunk.
    Buf b = Make(0.55f);
    for (int k = 0; k < 3; ++k) {
        size_t s0 = static_cast<size_t>((0.07f * k) * kRate);
        Osc o;
        for (size_t i = 0; i < static_cast<size_t>(0.09f * kRate); ++i) {
            float t = T(i);
            double hz = (300 + 120 * k) * (1.0 + 2.5 * t / 0.09);
            b[s0 + i] += 0.6f * Sine(o.Step(hz)) * Decay(t, 0.03f) * std::min(1.0f, t / 0.002f);
        }
    }
    Bell(b, 0.25f, 660, 0.3f, 0.1f, 2.76f, 1.0f);
    Thump(b, 0.25f, 180, 90, 0.02f, 0.4f, 0.05f);
    Finish(b, 0.7f, 0.0005f, 0.05f);
    return b;
}

Buf Checkpoint() {
    // Gate passed: a two-note fanfare with bells.
    Buf b = Make(1.2f);
    Blip(b, 0, 0.12f, static_cast<float>(NoteHz(79)), 0.4f, 0.25f);
    Blip(b, 0.12f, 0.45f, static_cast<float>(NoteHz(84)), 0.4f, 0.25f);
    Bell(b, 0.12f, static_cast<float>(NoteHz(96)), 0.2f, 0.35f, 2.0f, 1.0f);
    Bell(b, 0.12f, static_cast<float>(NoteHz(91)), 0.2f, 0.35f, 2.0f, 1.0f);
    AddEcho(b, 0.15f, 0.3f, 0.3f);
    Finish(b, 0.8f, 0.0005f, 0.2f);
    return b;
}

Buf MetersGood() {
    Buf b = Make(0.9f);
    Bell(b, 0, static_cast<float>(NoteHz(88)), 0.5f, 0.25f, 2.0f, 1.2f);
    Bell(b, 0.13f, static_cast<float>(NoteHz(93)), 0.5f, 0.35f, 2.0f, 1.2f);
    AddRoom(b, 0.7f, 0.2f);
    Finish(b, 0.75f, 0.0005f, 0.15f);
    return b;
}

Buf TimeOut() {
    // The last five seconds of the checkpoint clock: a tick-tock each half second, an alert beep on
    // every second, quickening in the last second.
    Buf b = Make(5.0f);
    Rng rng(107);
    for (int k = 0; k < 10; ++k) {
        float at = 0.5f * k;
        NoiseBand(b, rng, at, 0.03f, k % 2 ? 1300.0f : 1800.0f, 1200, 8.0f, 0.8f, 0.0003f, 0.008f);
        if (k % 2 == 0) Blip(b, at, 0.09f, k >= 8 ? 1760.0f : 1320.0f, 0.25f, 0.5f);
    }
    for (int k = 0; k < 4; ++k) Blip(b, 4.5f + 0.12f * k, 0.07f, 1760, 0.22f, 0.5f);
    Finish(b, 0.8f, 0.0005f, 0.05f);
    return b;
}

Buf FlashWarning() {
    // The end-of-nitro warning (looped): a short double beep every half second. Each beep holds a
    // whole number of cycles and the loop joins in silence.
    Buf b = Make(0.5f);
    auto beep = [&](float at, float hz, float len) {
        size_t s0 = static_cast<size_t>(at * kRate);
        size_t n = static_cast<size_t>(len * kRate);
        Osc o;
        for (size_t i = 0; i < n; ++i) {
            float t = T(i);
            float env = std::min({1.0f, t / 0.004f, (len - t) / 0.006f});
            b[s0 + i] += 0.5f * env * (Square(o.Step(hz), hz / kRate, 0.5) * 0.4f + Sine(o.phase) * 0.6f);
        }
    };
    beep(0.0f, 1760, 0.08f);
    beep(0.12f, 1320, 0.08f);
    // Bright and repeated: kept well under full scale so it warns without shouting over the music.
    Normalize(b, 0.4f);
    return b;
}

Buf Horn() {
    // Two detuned reedy tones a major third apart through a body resonance.
    Buf b = Make(0.65f);
    Osc a1, a2, c1, c2;
    Svf body, lp;
    body.Set(1100, 2.0f);
    lp.Set(3200, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = T(i);
        float env = Adsr(t, 0.5f, 0.012f, 0.05f, 0.9f, 0.08f);
        double f1 = 392 * (1 + 0.004 * Decay(t, 0.05f)), f2 = 494 * (1 + 0.004 * Decay(t, 0.05f));
        float x = Square(a1.Step(f1), f1 / kRate, 0.35) + 0.6f * Saw(a2.Step(f1 * 1.003), f1 / kRate) +
                  Square(c1.Step(f2), f2 / kRate, 0.35) + 0.6f * Saw(c2.Step(f2 * 0.997), f2 / kRate);
        body.Process(x);
        lp.Process(x * 0.4f + body.band * 0.8f);
        b[i] = env * lp.low;
    }
    // A held square-wave chord is loud for its peak: this keeps it level with the other car sounds.
    Finish(b, 0.5f, 0.002f, 0.03f);
    return b;
}

Buf Dipper() {
    // The headlight flasher: relay click-clack with a faint electric hum.
    Buf b = Make(0.4f);
    Rng rng(108);
    for (float at : {0.0f, 0.16f}) {
        NoiseBand(b, rng, at, 0.02f, 3500, 3000, 3.0f, 0.9f, 0.0002f, 0.004f);
        Thump(b, at, 900, 500, 0.005f, 0.4f, 0.01f);
    }
    Osc o;
    for (size_t i = 0; i < static_cast<size_t>(0.16f * kRate); ++i)
        b[i] += 0.05f * Square(o.Step(120), 120.0 / kRate) * std::min(1.0f, T(i) / 0.01f);
    Finish(b, 0.7f, 0.0002f, 0.03f);
    return b;
}

Buf EngineLoop() {
    // One second of engine at 90 Hz firing. Every partial and modulation is a whole number of
    // cycles per second; the cylinder-to-cylinder roughness and the noise are circular, so the loop
    // is seamless at any pitch the car plays it.
    const size_t n = kRate;
    Buf b(n, 0.0f);
    Rng rng(109);
    const double f0 = 90.0;
    std::array<float, 14> amp{}, phase{};
    for (size_t k = 0; k < amp.size(); ++k) {
        amp[k] = (k == 1 ? 1.0f : 0.7f / static_cast<float>(k + 1)) * (0.6f + 0.4f * rng.Uniform());
        phase[k] = rng.Uniform();
    }
    // Random per-cycle loudness, smoothly interpolated and circular over the 90 cycles.
    std::array<float, 90> cyc{};
    for (float& c : cyc) c = 0.75f + 0.25f * rng.Uniform();
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = 0;
        for (size_t k = 0; k < amp.size(); ++k)
            x += amp[k] * std::sin(kTwoPi * ((k + 1) * f0 * t + phase[k]));
        // Half-order rumble (45 Hz) of an uneven firing.
        x *= 1.0 + 0.25 * std::sin(kTwoPi * 45.0 * t);
        double c = t * f0;
        size_t ci = static_cast<size_t>(c) % cyc.size();
        double fr = c - std::floor(c);
        double sm = fr * fr * (3 - 2 * fr);
        x *= cyc[ci] + (cyc[(ci + 1) % cyc.size()] - cyc[ci]) * sm;
        b[i] = static_cast<float>(x);
    }
    Normalize(b, 1.0f);
    // Intake and exhaust noise, filtered circularly.
    Buf noise(n);
    for (float& v : noise) v = rng.Bipolar();
    Svf nf;
    nf.Set(700, 0.8f);
    ProcessCircular(noise, [&](float v) {
        nf.Process(v);
        return nf.band;
    });
    Normalize(noise, 1.0f);
    for (size_t i = 0; i < n; ++i) b[i] = SoftClip(1.6f * (b[i] + 0.12f * noise[i]));
    Svf lp;
    lp.Set(2200, 0.7f);
    ProcessCircular(b, [&](float v) {
        lp.Process(v);
        return lp.low;
    });
    // The engine never stops: it sits just under the race music instead of burying it.
    Normalize(b, 0.32f);
    return b;
}

Buf Siren() {
    // Police hi-lo: 660 Hz and 880 Hz for half a second each, a whole number of cycles per tone so the
    // phase meets at every change; a second voice 2 Hz above gives the warble of two horns.
    const size_t n = kRate;
    Buf b(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        bool high = t >= 0.5;
        double f = high ? 880.0 : 660.0;
        double x = 0;
        for (double det : {0.0, 2.0}) {
            double ph = (f + det) * t;
            // Odd harmonics: a soft square.
            x += std::sin(kTwoPi * ph) + 0.3 * std::sin(kTwoPi * 3 * ph) + 0.12 * std::sin(kTwoPi * 5 * ph);
        }
        b[i] = static_cast<float>(x);
    }
    Svf lp;
    lp.Set(3500, 0.7f);
    ProcessCircular(b, [&](float v) {
        lp.Process(v);
        return lp.low;
    });
    // A continuous tone like the engine: held under the music while a police car is close.
    Normalize(b, 0.45f);
    return b;
}

// ---- music --------------------------------------------------------------------------------------
// A theme is a few bars of a drum machine, a bass line, a pad on a chord progression and a lead
// (arpeggio, then a seeded hook), mixed with echo, room and a little side-chain pumping.

struct Chord {
    int root;  // semitones above the key
    bool minor;
};

struct Theme {
    const char* name;
    uint64_t seed;
    int bpm;                      // one of the tempos where a sixteenth is a whole number of samples
    int key;                      // MIDI note of the key's root (bass octave)
    std::array<Chord, 8> chords;  // one per bar
    const char* kick;             // 16 steps: 'x' hit
    const char* snare;            // 'x' snare, 'c' clap-like ghost
    const char* hat;              // 'x' closed, 'o' open
    const char* bass;             // '0'..'3' chord tone, 'o' root an octave up, '-' rest
    const char* arp;              // '0'..'3' chord tone (an octave above the pad), '-' rest
    float leadBright;             // 0..1: pluck brightness
    float pad, lead, bassLevel, drums;
    bool majorKey;  // the key's scale (natural minor otherwise)
    int sections;   // times the eight bars come round, varied each time
};

const int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};

bool InKey(const Theme& th, int semis) {
    const int* sc = th.majorKey ? kMajorScale : kMinorScale;
    int m = ((semis % 12) + 12) % 12;
    return std::find(sc, sc + 7, m) != sc + 7;
}

// Root, third, fifth and the seventh that stays in the key.
std::array<int, 4> ChordTones(const Theme& th, Chord c) {
    int seventh = InKey(th, c.root + 10) || !InKey(th, c.root + 11) ? 10 : 11;
    return {c.root, c.root + (c.minor ? 3 : 4), c.root + 7, c.root + seventh};
}

struct ThemeRenderer {
    const Theme& th;
    size_t step;  // samples per sixteenth
    size_t frames;
    Loop drums, pad, lead, bass;
    std::vector<float> reverbSend, echoSend, duck;
    Rng rng;

    explicit ThemeRenderer(const Theme& t)
        : th(t),
          step(static_cast<size_t>(kRate) * 60 / static_cast<size_t>(t.bpm) / 4),
          frames(step * 16 * t.chords.size() * static_cast<size_t>(std::max(1, t.sections))),
          drums(frames),
          pad(frames),
          lead(frames),
          bass(frames),
          reverbSend(frames, 0.0f),
          echoSend(frames, 0.0f),
          duck(frames, 1.0f),
          rng(t.seed) {}

    void Kick(size_t at) {
        Osc o;
        size_t n = static_cast<size_t>(0.42f * kRate);
        DecayEnv amp(0.22f), sweep(0.035f), click(0.003f);
        auto out = drums.At(at);
        const Pan centre(0);
        for (size_t i = 0; i < n; ++i) {
            float t = T(i);
            float hz = 46 + 110 * sweep.Next();
            float v = Sine(o.Step(hz)) * amp.Next() * std::min(1.0f, t / 0.0008f);
            v += 0.25f * rng.Bipolar() * click.Next();
            out.Add(v * th.drums, centre);
        }
        // The pads breathe with the kick.
        DecayEnv d(0.09f);
        Ring r(duck, at);
        for (size_t i = 0; i < static_cast<size_t>(0.3f * kRate); ++i, r.Next())
            *r = std::min(*r, 1.0f - 0.45f * d.Next());
    }
    void Snare(size_t at, float gain) {
        Svf f;
        f.Set(1900, 0.9f);
        Osc o;
        size_t n = static_cast<size_t>(0.3f * kRate);
        DecayEnv noise(0.07f), tone(0.04f);
        auto out = drums.At(at);
        Ring send(reverbSend, at);
        const Pan pan(0.05f);
        for (size_t i = 0; i < n; ++i, send.Next()) {
            float t = T(i);
            f.Process(rng.Bipolar());
            float v = 0.9f * (f.band + 0.3f * f.high) * noise.Next() +
                      0.5f * Sine(o.Step(190 - 30 * t)) * tone.Next();
            v *= gain * th.drums * std::min(1.0f, t / 0.0008f);
            out.Add(v, pan);
            *send += v * 0.35f;
        }
    }
    void Hat(size_t at, bool open) {
        Svf f;
        f.Set(8500, 0.8f);
        size_t n = static_cast<size_t>((open ? 0.25f : 0.05f) * kRate);
        DecayEnv env(open ? 0.08f : 0.014f);
        auto out = drums.At(at);
        const Pan pan(0.3f);
        for (size_t i = 0; i < n; ++i) {
            f.Process(rng.Bipolar());
            out.Add(0.3f * th.drums * f.high * env.Next() * std::min(1.0f, T(i) / 0.0005f), pan);
        }
    }
    void BassNote(size_t at, size_t len, int midi) {
        Osc o1, o2;
        Svf f;
        double hz = NoteHz(midi);
        float gate = T(len) * 0.85f;
        size_t n = len + static_cast<size_t>(0.03f * kRate);
        DecayEnv cut(0.06f);
        auto out = bass.At(at);
        const Pan centre(0);
        for (size_t i = 0; i < n; ++i) {
            float t = T(i);
            float c = cut.Next();
            if ((i & 15) == 0) f.Set(180.0f + 1400.0f * c, 1.4f);
            float env = Adsr(t, gate, 0.003f, 0.08f, 0.7f, 0.03f);
            f.Process(0.7f * Saw(o1.Step(hz), hz / kRate) +
                      0.5f * Square(o2.Step(hz * 0.5), hz * 0.5 / kRate));
            out.Add(th.bassLevel * env * f.low, centre);
        }
    }
    void PadChord(size_t at, size_t len, const std::array<int, 4>& tones) {
        // Four notes, each a saw pair detuned apart and spread left and right; the filter is linear,
        // so one per side serves the whole chord.
        float gate = T(len);
        size_t n = len + static_cast<size_t>(0.5f * kRate);
        const double dl = Cents(-8), dr = Cents(8);
        double hl[4], hr[4];
        Osc ol[4], orr[4];
        for (size_t k = 0; k < 4; ++k) {
            double hz = NoteHz(th.key + 12 + tones[k]);
            hl[k] = hz * dl;
            hr[k] = hz * dr;
            ol[k].phase = 0.25 * static_cast<double>(k);
            orr[k].phase = 0.6 + 0.15 * static_cast<double>(k);
        }
        Svf fl, fr;
        fl.Set(1500, 0.8f);
        fr.Set(1500, 0.8f);
        auto out = pad.At(at);
        Ring send(reverbSend, at);
        for (size_t i = 0; i < n; ++i, send.Next()) {
            float env = Adsr(T(i), gate, 0.18f, 0.3f, 0.75f, 0.5f) * 0.16f * th.pad;
            float xl = 0, xr = 0;
            for (size_t k = 0; k < 4; ++k) {
                xl += Saw(ol[k].Step(hl[k]), hl[k] / kRate);
                xr += Saw(orr[k].Step(hr[k]), hr[k] / kRate);
            }
            fl.Process(xl);
            fr.Process(xr);
            out.Add(env * fl.low, env * fr.low);
            *send += 0.5f * env * (fl.low + fr.low);
        }
    }
    void Pluck(size_t at, size_t len, int midi, float pan, float gain) {
        Osc car, mod, sq;
        Svf f;
        double hz = NoteHz(midi);
        float gate = T(len) * 0.6f;
        size_t n = len + static_cast<size_t>(0.15f * kRate);
        DecayEnv index(0.05f), cut(0.08f);
        auto out = lead.At(at);
        Ring echo(echoSend, at), room(reverbSend, at);
        const Pan p(pan);
        for (size_t i = 0; i < n; ++i, echo.Next(), room.Next()) {
            float t = T(i);
            float env = Adsr(t, gate, 0.002f, 0.12f, 0.35f, 0.12f);
            double m = Sine(mod.Step(hz * 2)) * (0.6 + 2.0 * th.leadBright) * index.Next();
            float x = Sine(car.Step(hz) + m / kTwoPi) * 0.7f + 0.3f * Square(sq.Step(hz), hz / kRate, 0.3);
            float c = cut.Next();
            if ((i & 15) == 0) f.Set(1500.0f + 5000.0f * th.leadBright * c, 0.9f);
            f.Process(x);
            float v = gain * th.lead * env * f.low;
            out.Add(v, p);
            *echo += v * 0.5f;
            *room += v * 0.25f;
        }
    }

    // A melodic phrase for one bar: chord tones mostly, key notes between, on eighths.
    void Hook(size_t b0, const std::array<int, 4>& tones, int octave, float density) {
        const int* sc = th.majorKey ? kMajorScale : kMinorScale;
        for (size_t s = 0; s < 16; s += 2) {
            if (rng.Uniform() >= density) continue;
            int pick =
                rng.Uniform() < 0.65f ? tones[static_cast<size_t>(rng.NextU() % 3)] : sc[rng.NextU() % 7];
            size_t len = step * (rng.Uniform() < 0.4f ? 4 : 2);
            Pluck(b0 + s * step, len, th.key + octave + ((pick % 12) + 12) % 12, 0.1f, 1.0f);
        }
    }

    std::vector<float> Render() {
        const size_t bars = th.chords.size();
        const size_t total = bars * static_cast<size_t>(std::max(1, th.sections));
        const size_t bar = step * 16;
        for (size_t b = 0; b < total; ++b) {
            const size_t inSection = b % bars, section = b / bars;
            const Chord ch = th.chords[inSection];
            const auto tones = ChordTones(th, ch);
            size_t b0 = b * bar;
            bool fill = inSection + 1 == bars;  // the last bar of a section turns it round with a fill
            bool busy = section % 2 == 1;       // the second time round the hats run on
            for (size_t s = 0; s < 16; ++s) {
                size_t at = b0 + s * step;
                if (th.kick[s] == 'x') Kick(at);
                if (th.snare[s] == 'x') Snare(at, 1.0f);
                if (th.snare[s] == 'c') Snare(at, 0.35f);
                if (fill && s >= 12 && th.snare[s] != 'x')
                    Snare(at, 0.3f + 0.15f * static_cast<float>(s - 12));
                if (th.hat[s] == 'x' || th.hat[s] == 'o')
                    Hat(at, th.hat[s] == 'o');
                else if (busy)
                    Hat(at, false);
                if (busy && inSection == 0 && s == 0) Hat(at, true);
                char bc = th.bass[s];
                if (bc != '-') {
                    size_t len = step;
                    while (s + len / step < 16 && th.bass[s + len / step] == '=') len += step;
                    int midi = th.key + (bc == 'o' ? tones[0] + 12 : tones[static_cast<size_t>(bc - '0')]);
                    if (bc != '=') BassNote(at, len, midi);
                }
            }
            PadChord(b0, bar, tones);
            // Lead: the arpeggio, then a hook; the second time round a new hook, then the arpeggio
            // an octave up and backwards.
            bool arp = (inSection < bars / 2) == (section % 2 == 0);
            if (!arp) {
                Hook(b0, tones, 36, section % 2 == 0 ? 0.72f : 0.85f);
                continue;
            }
            for (size_t s = 0; s < 16; ++s) {
                char a = section % 2 == 0 ? th.arp[s] : th.arp[15 - s];
                if (a == '-') continue;
                int midi = th.key + (section % 2 == 0 ? 24 : 36) + tones[static_cast<size_t>(a - '0')];
                Pluck(b0 + s * step, step, midi, (s % 2) ? 0.35f : -0.35f, section % 2 == 0 ? 0.8f : 0.6f);
            }
        }
        // Effects, run circularly so their tails cross the seam.
        Echo el(static_cast<int>(step * 3), 0.38f, 0.45f), er(static_cast<int>(step * 4), 0.38f, 0.45f);
        std::vector<float> eL = echoSend, eR = echoSend;
        // Echo repeats fall below -60 dB within eight repeats, the room within three seconds.
        const size_t echoMemory = step * 4 * 8, roomMemory = static_cast<size_t>(3 * kRate);
        ProcessCircular(
            eL, [&](float v) { return el.Process(v); }, echoMemory);
        ProcessCircular(
            eR, [&](float v) { return er.Process(v); }, echoMemory);
        Reverb rl(0.84f, 0.35f, 0), rr(0.84f, 0.35f, 23);
        std::vector<float> rL = reverbSend, rR = reverbSend;
        ProcessCircular(
            rL, [&](float v) { return rl.Process(v); }, roomMemory);
        ProcessCircular(
            rR, [&](float v) { return rr.Process(v); }, roomMemory);
        Loop mix(frames);
        for (size_t i = 0; i < frames; ++i) {
            float d = duck[i];
            mix.l[i] = drums.l[i] + bass.l[i] + pad.l[i] * d + lead.l[i] + 0.45f * eL[i] + 0.5f * rL[i] * d;
            mix.r[i] = drums.r[i] + bass.r[i] + pad.r[i] * d + lead.r[i] + 0.45f * eR[i] + 0.5f * rR[i] * d;
        }
        Normalize(mix, 1.0f);
        for (size_t i = 0; i < frames; ++i) {
            mix.l[i] = SoftClip(1.3f * mix.l[i]);
            mix.r[i] = SoftClip(1.3f * mix.r[i]);
        }
        Normalize(mix, 0.85f);
        return Interleave(mix);
    }
};

// clang-format off
const Theme kThemes[] = {
    // name, seed, bpm, key, chords (one per bar),
    // kick, snare, hat, bass, arpeggio (16 steps each),
    // lead brightness, pad, lead, bass and drum levels, major key, sections
    // The menu: relaxed, warm, a major-key drive.
    {"musicMainMenu", 201, 105, 41,
     {{{0, false}, {9, true}, {5, false}, {7, false}, {0, false}, {9, true}, {5, false}, {7, false}}},
     "x-----x-x-------", "----x-------x---", "x-x-x-x-x-x-x-xo", "0--0--0-2--0-o--", "0-1-2-3-2-1-2-3-",
     0.3f, 0.9f, 0.9f, 0.8f, 0.8f, true, 1},
    // Downtown: city night, straight synthwave.
    {"Music_Downtown", 211, 126, 45,
     {{{0, true}, {8, false}, {3, false}, {10, false}, {0, true}, {8, false}, {3, false}, {10, false}}},
     "x---x---x---x---", "----x-------x---", "--x---x---x---xo", "0-o-0-o-0-o-0-o-", "0-2-3-2-0-2-3-2-",
     0.5f, 0.8f, 1.0f, 1.0f, 1.0f, false, 2},
    // Desert highway: driving and funky.
    {"Music_Desert", 221, 140, 38,
     {{{0, true}, {0, true}, {5, true}, {5, true}, {3, false}, {10, false}, {8, false}, {7, false}}},
     "x-----x---x-x---", "----x--c----x--c", "xxoxxxoxxxoxxxox", "0-00-o-0-0o-0-3-", "0--2--3--2--0-1-",
     0.7f, 0.7f, 1.0f, 1.0f, 1.0f, false, 2},
    // Coast road: wide and hopeful.
    {"Music_Coast", 231, 135, 40,
     {{{0, true}, {5, true}, {8, false}, {7, false}, {0, true}, {5, true}, {3, false}, {7, false}}},
     "x---x---x---x-x-", "----x-------x---", "x-xox-x-x-xox-x-", "0---0-2-0---0-3-", "0123212301232123",
     0.4f, 1.0f, 0.8f, 0.9f, 0.9f, false, 2},
    // Mountain passes: fast and hard.
    {"Music_Mountains", 241, 150, 43,
     {{{0, true}, {10, false}, {8, false}, {10, false}, {0, true}, {10, false}, {8, false}, {7, false}}},
     "x---x---x---x---", "----x--c----x-cx", "x-xxx-xxx-xxx-xo", "0o0o0o0o0o0o0o0o", "2-1-0-1-2-3-2-1-",
     0.8f, 0.6f, 0.9f, 1.0f, 1.1f, false, 2},
    // Neon night under the headlights: dark and pulsing.
    {"Music_Neon", 251, 125, 36,
     {{{0, true}, {8, false}, {5, true}, {7, false}, {0, true}, {8, false}, {5, true}, {7, true}}},
     "x---x---x---x---", "----x-------x--c", "-xx--xx--xx--xxo", "0-0o0-0o0-0o0-0o", "0---2---3---2-1-",
     0.25f, 1.0f, 0.9f, 1.1f, 0.9f, false, 2},
};
// clang-format on

const Theme* FindTheme(std::string_view name) {
    for (const Theme& t : kThemes)
        if (name == t.name) return &t;
    return nullptr;
}

using Recipe = std::function<Buf()>;
const std::map<std::string, Recipe, std::less<>>& EffectRecipes() {
    static const std::map<std::string, Recipe, std::less<>> m = {
        {"click", Click},
        {"go", Go},
        {"nitroExplosion", NitroBurst},
        {"backToNormal", BackToNormal},
        {"roadBlockHit", RoadBlockHit},
        {"missionCompleted", MissionCompleted},
        {"tankFire", [] { return Cannon(110, 45, 1.4f); }},
        {"pickupCoin", PickupCoin},
        {"pickupCoinS", PickupCoinSpecial},
        {"pickupMagnet", PickupMagnet},
        {"pickupShield", PickupShield},
        {"pickupNitro", PickupNitro},
        {"pickupGallon", PickupGallon},
        {"reachedMileStone", Checkpoint},
        {"metersGood", MetersGood},
        {"timeOutClip", TimeOut},
        {"explosion", [] { return Explosion(111, 1.6f, 0.0f); }},
        {"tankBlast", [] { return Explosion(112, 2.0f, 0.25f); }},
        {"falshCar", FlashWarning},
        {"horn", Horn},
        {"dipper", Dipper},
        {"engineLoop", EngineLoop},
        {"nitroStartClip", NitroStart},
        {"bangs_0", [] { return Bang(120); }},
        {"bangs_1", [] { return Bang(121); }},
        {"bangs_2", [] { return Bang(122); }},
        {"siren", Siren},
    };
    return m;
}

bool IsLoopName(std::string_view n) {
    return n == "engineLoop" || n == "siren" || n == "falshCar";
}

}  // namespace

std::string WorldMusicName(int worldIndex) {
    static const char* const names[kMusicWorlds] = {"Music_Downtown", "Music_Desert", "Music_Coast",
                                                    "Music_Mountains", "Music_Neon"};
    return names[std::clamp(worldIndex, 0, kMusicWorlds - 1)];
}

const std::vector<SoundRecipe>& SoundRecipes() {
    static const std::vector<SoundRecipe> list = [] {
        std::vector<SoundRecipe> v;
        for (const auto& [name, r] : EffectRecipes()) v.push_back({name.c_str(), IsLoopName(name), false});
        for (const Theme& t : kThemes) v.push_back({t.name, true, true});
        return v;
    }();
    return list;
}

engine::AudioClipPtr SynthesizeSound(std::string_view name) {
    if (const Theme* t = FindTheme(name)) {
        // Themes are long: kept as 16-bit, half the memory of float.
        ThemeRenderer r(*t);
        std::vector<float> f = r.Render();
        std::vector<int16_t> pcm(f.size());
        for (size_t i = 0; i < f.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
        return engine::AudioClip::Create(name, std::move(pcm), 2, kRate);
    }
    auto it = EffectRecipes().find(name);
    if (it == EffectRecipes().end()) return nullptr;
    return engine::AudioClip::Create(name, it->second(), 1, kRate);
}

void RegisterSounds() {
    // The themes take longest: a worker makes them (the menu theme first, it is the first heard)
    // while this thread makes the effects.
    std::vector<std::string> music;
    for (const SoundRecipe& r : SoundRecipes())
        if (r.music && !engine::AudioClipRegistry::Has(r.name)) music.push_back(r.name);
    if (!music.empty()) {
        auto promises = std::make_shared<std::vector<std::promise<engine::AudioClipPtr>>>(music.size());
        for (size_t i = 0; i < music.size(); ++i)
            engine::AudioClipRegistry::AddPending(music[i], (*promises)[i].get_future().share());
        static struct Worker {
            std::thread thread;
            ~Worker() {
                if (thread.joinable()) thread.join();
            }
        } worker;
        if (worker.thread.joinable()) worker.thread.join();
        worker.thread = std::thread([promises, music] {
            for (size_t i = 0; i < music.size(); ++i) (*promises)[i].set_value(SynthesizeSound(music[i]));
        });
    }
    for (const SoundRecipe& r : SoundRecipes()) {
        if (r.music || engine::AudioClipRegistry::Has(r.name)) continue;
        engine::AudioClipRegistry::Add(SynthesizeSound(r.name));
    }
}

}  // namespace content

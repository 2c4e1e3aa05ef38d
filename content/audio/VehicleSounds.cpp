// The car and traffic sounds: the horn, the headlight flasher, the end-of-nitro warning and the two
// loops that play for as long as a car is near (the engine and the police siren).
#include <algorithm>
#include <array>
#include <cmath>

#include "content/audio/EffectParts.h"

namespace content::effects {
using namespace synth;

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
    // is seamless at any pitch the car plays it. The firing tone is felt more than heard, so the
    // energy sits in the harmonics from 300 Hz to 3 kHz, which a phone or laptop speaker plays and
    // from which the ear hears the low note.
    const size_t n = kRate;
    Buf b(n, 0.0f);
    Rng rng(109);
    const double f0 = 90.0;
    std::array<float, 34> amp{}, phase{};
    for (size_t k = 0; k < amp.size(); ++k) {
        const float hz = static_cast<float>(f0) * static_cast<float>(k + 1);
        // A body resonance: rising to 400 Hz, flat to 1.6 kHz, falling above.
        const float body = hz < 400 ? std::pow(hz / 400.0f, 1.6f) : (hz > 1600 ? 1600.0f / hz : 1.0f);
        amp[k] = body / std::sqrt(static_cast<float>(k + 1)) * (0.6f + 0.4f * rng.Uniform());
        phase[k] = rng.Uniform();
    }
    // Random per-cycle loudness, smoothly interpolated and circular over the 90 cycles.
    std::array<float, 90> cyc{};
    for (float& c : cyc) c = 0.75f + 0.25f * rng.Uniform();
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = 0;
        for (size_t k = 0; k < amp.size(); ++k)
            x += amp[k] * Sine(static_cast<double>(k + 1) * f0 * t + phase[k]);
        // Half-order rumble (45 Hz) of an uneven firing.
        x *= 1.0 + 0.25 * Sine(45.0 * t);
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
    nf.Set(1200, 0.8f);
    ProcessCircular(noise, [&](float v) {
        nf.Process(v);
        return nf.band;
    });
    Normalize(noise, 1.0f);
    for (size_t i = 0; i < n; ++i) b[i] = SoftClip(1.6f * (b[i] + 0.12f * noise[i]));
    Svf lp;
    lp.Set(3500, 0.7f);
    ProcessCircular(b, [&](float v) {
        lp.Process(v);
        return lp.low;
    });
    RemoveMean(b);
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
            // A quarter cycle in: the tones change, and the loop joins, on a crest rather than on the
            // steepest part of the wave.
            double ph = (f + det) * t + 0.25;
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
}  // namespace content::effects

#include "content/audio/MusicRenderer.h"

#include <algorithm>

#include "content/audio/Synth.h"

namespace content {
namespace {
using namespace synth;
float T(size_t i) {
    return static_cast<float>(i) / kRate;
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
        const int* sc = ThemeScale(th);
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
}  // namespace

std::vector<int16_t> RenderTheme(const Theme& theme, const std::atomic<bool>* cancel) {
    (void)cancel;
    ThemeRenderer r(theme);
    std::vector<float> f = r.Render();
    std::vector<int16_t> pcm(f.size());
    for (size_t i = 0; i < f.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

}  // namespace content

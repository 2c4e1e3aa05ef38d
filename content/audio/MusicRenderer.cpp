// A theme is rendered in short blocks straight into its 16-bit clip: the notes are scheduled first,
// each becomes a voice when the render reaches it, and the echo, room and master stay running from
// block to block. The render starts a few seconds before the loop (with the notes of its last bars
// sounding there), so the tails of the end ring across the seam and the effects are settled when the
// loop begins; the loop point sits a little before a downbeat, between two notes, where the
// waveform steps least.
#include "content/audio/MusicRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "content/audio/MusicVoices.h"
#include "content/audio/Synth.h"

namespace content {
namespace {
using namespace synth;
using namespace music;

// Frames per block: the stems and sends of a block stay in the cache.
constexpr size_t kBlock = 2048;

// The master before its final soft clip is kept in the clip's samples at 1/kHeadroom of full
// scale; no theme's mix comes near it (the largest is below 3).
constexpr float kHeadroom = 6.0f;

// Events of one pass of the loop, from the theme's patterns.
std::vector<Event> Schedule(const Theme& th, size_t step) {
    std::vector<Event> ev;
    Rng rng(th.seed);
    const size_t bars = th.chords.size();
    const size_t total = bars * static_cast<size_t>(std::max(1, th.sections));
    const size_t bar = step * 16;
    auto add = [&](size_t at, Event e) {
        e.at = static_cast<int64_t>(at);
        e.seed = rng.NextU();
        ev.push_back(e);
    };
    for (size_t b = 0; b < total; ++b) {
        const size_t inSection = b % bars, section = b / bars;
        const auto tones = ChordTones(th, th.chords[inSection]);
        const size_t b0 = b * bar;
        const bool fill = inSection + 1 == bars;  // the last bar of a section turns it round with a fill
        const bool busy = section % 2 == 1;       // the second time round the hats run on
        for (size_t s = 0; s < 16; ++s) {
            const size_t at = b0 + s * step;
            const float hatPan = s % 2 ? 0.55f : -0.35f;
            if (th.kick[s] == 'x') add(at, {Kind::Kick});
            if (th.snare[s] == 'x') add(at, {Kind::Snare, 0, 0, 1.0f});
            if (th.snare[s] == 'c') add(at, {Kind::Snare, 0, 0, 0.35f, 0.3f});
            if (fill && s >= 12 && th.snare[s] != 'x')
                add(at, {Kind::Snare, 0, 0, 0.3f + 0.15f * static_cast<float>(s - 12), -0.25f});
            Event hat{Kind::Hat, 0, 0, 1.0f, hatPan};
            hat.open = th.hat[s] == 'o';
            if (th.hat[s] == 'x' || th.hat[s] == 'o' || busy) add(at, hat);
            hat.open = true;
            hat.pan = -hatPan;
            if (busy && inSection == 0 && s == 0) add(at, hat);
            const char bc = th.bass[s];
            if (bc != '-' && bc != '=') {
                size_t len = step;
                while (s + len / step < 16 && th.bass[s + len / step] == '=') len += step;
                Event e{Kind::Bass};
                e.len = len;
                e.midi = th.key + (bc == 'o' ? tones[0] + 12 : tones[static_cast<size_t>(bc - '0')]);
                add(at, e);
            }
        }
        Event pad{Kind::Pad};
        pad.len = bar;
        pad.tones = tones;
        add(b0, pad);
        // Lead: the arpeggio, then a hook; the second time round a new hook, then the arpeggio
        // an octave up and backwards.
        const bool arp = (inSection < bars / 2) == (section % 2 == 0);
        if (!arp) {
            // A melodic phrase: chord tones mostly, key notes between, on eighths.
            const float density = section % 2 == 0 ? 0.72f : 0.85f;
            const int* sc = ThemeScale(th);
            for (size_t s = 0; s < 16; s += 2) {
                if (rng.Uniform() >= density) continue;
                int pick =
                    rng.Uniform() < 0.65f ? tones[static_cast<size_t>(rng.NextU() % 3)] : sc[rng.NextU() % 7];
                Event e{Kind::Pluck, 0, step * (rng.Uniform() < 0.4f ? 4 : 2), 1.0f, 0.15f};
                e.midi = th.key + 36 + ((pick % 12) + 12) % 12;
                add(b0 + s * step, e);
            }
            continue;
        }
        for (size_t s = 0; s < 16; ++s) {
            const char a = section % 2 == 0 ? th.arp[s] : th.arp[15 - s];
            if (a == '-') continue;
            Event e{Kind::Pluck, 0, step, section % 2 == 0 ? 0.8f : 0.6f, (s % 2) ? 0.7f : -0.7f};
            e.midi = th.key + (section % 2 == 0 ? 24 : 36) + tones[static_cast<size_t>(a - '0')];
            add(b0 + s * step, e);
        }
    }
    return ev;
}

// The master: stems and effect returns summed, widened, brightened and rid of DC, per sample.
struct Master {
    Echo el, er;
    Reverb rl, rr;
    OnePole lowL, lowR, dcL, dcR;
    explicit Master(size_t step)
        : el(static_cast<int>(step * 3), 0.38f, 0.45f),
          er(static_cast<int>(step * 4), 0.38f, 0.45f),
          rl(0.84f, 0.35f, 0),
          rr(0.84f, 0.35f, 23) {
        lowL.Set(1800);
        lowR.Set(1800);
        dcL.Set(25);
        dcR.Set(25);
    }
    void Run(const Bus& bus, size_t count, float* outL, float* outR) {
        for (size_t i = 0; i < count; ++i) {
            const float d = bus.duck[i];
            const float echoL = el.Process(bus.echo[i]), echoR = er.Process(bus.echo[i]);
            const float roomL = rl.Process(bus.reverb[i]), roomR = rr.Process(bus.reverb[i]);
            float l = bus.drumsL[i] + bus.bass[i] + bus.padL[i] * d + bus.leadL[i] + 0.45f * echoL +
                      0.6f * roomL * d;
            float r = bus.drumsR[i] + bus.bass[i] + bus.padR[i] * d + bus.leadR[i] + 0.45f * echoR +
                      0.6f * roomR * d;
            // Wider: the side raised against the middle.
            const float mid = 0.5f * (l + r), side = 0.8f * (l - r);
            l = mid + side;
            r = mid - side;
            // Brighter: a shelf of about +5 dB above 2 kHz, so small speakers carry the tune.
            l += 0.8f * (l - lowL.Low(l));
            r += 0.8f * (r - lowR.Low(r));
            outL[i] = dcL.High(l);
            outR[i] = dcR.High(r);
        }
    }
};

}  // namespace

std::vector<int16_t> RenderTheme(const Theme& th, const std::atomic<bool>* cancel) {
    const size_t step = static_cast<size_t>(kRate) * 60 / static_cast<size_t>(th.bpm) / 4;  // a sixteenth
    const size_t frames = step * 16 * th.chords.size() * static_cast<size_t>(std::max(1, th.sections));
    const int64_t loop = static_cast<int64_t>(frames);
    std::vector<Event> once = Schedule(th, step);

    // Every note twice: in this pass and one pass earlier (its tail reaches into the loop's start).
    size_t longest = 0;
    std::vector<Event> events;
    events.reserve(once.size() * 2);
    for (const Event& e : once) {
        longest = std::max(longest, VoiceLength(e));
        events.push_back(e);
        Event early = e;
        early.at -= loop;
        events.push_back(early);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });

    // The room rings for about three seconds; the render starts that long (or a note's length)
    // before the loop, and the loop point a quarter of a sixteenth before the first downbeat.
    const int64_t offset = static_cast<int64_t>(step / 4);
    const int64_t warm = static_cast<int64_t>(std::max<size_t>(3 * kRate, longest));
    const int64_t begin = -warm - offset, end = loop - offset;

    std::vector<int16_t> pcm(frames * 2);
    VoiceSlots slots;
    std::vector<Voice*> voices;
    voices.reserve(slots.Capacity());
    Bus bus(kBlock);
    Master master(step);
    std::vector<float> outL(kBlock), outR(kBlock);
    size_t next = 0;
    float peak = 0;
    const float toPcm = 32767.0f / kHeadroom;
    for (int64_t t0 = begin; t0 < end; t0 += static_cast<int64_t>(kBlock)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            for (Voice* v : voices) slots.Free(v);
            return {};
        }
        const size_t count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(kBlock), end - t0));
        bus.Clear(count);
        // Voices that start within this block (the render starts early enough that none is cut).
        for (; next < events.size() && events[next].at < t0 + static_cast<int64_t>(count); ++next) {
            const Event& e = events[next];
            if (e.at + static_cast<int64_t>(VoiceLength(e)) <= t0) continue;  // over before the render
            Voice* v = slots.Make(e, th);
            if (!v) continue;
            v->delay = e.at > t0 ? static_cast<size_t>(e.at - t0) : 0;
            voices.push_back(v);
        }
        for (Voice* v : voices) v->Run(bus, count);
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [&](Voice* v) {
                                        if (!v->Done()) return false;
                                        slots.Free(v);
                                        return true;
                                    }),
                     voices.end());
        master.Run(bus, count, outL.data(), outR.data());
        for (size_t i = 0; i < count; ++i) {
            const int64_t j = t0 + static_cast<int64_t>(i) + offset;
            if (j < 0) continue;  // warming up
            peak = std::max({peak, std::fabs(outL[i]), std::fabs(outR[i])});
            const size_t k = static_cast<size_t>(j) * 2;
            pcm[k] = static_cast<int16_t>(std::lrint(std::clamp(outL[i] * toPcm, -32767.0f, 32767.0f)));
            pcm[k + 1] = static_cast<int16_t>(std::lrint(std::clamp(outR[i] * toPcm, -32767.0f, 32767.0f)));
        }
    }
    for (Voice* v : voices) slots.Free(v);
    // Level the loop: its peak to 1, a soft clip that rounds the loudest hits, then 0.85 of full scale.
    if (peak <= 1e-9f) return pcm;
    const float drive = 1.3f, gain = 0.85f / std::tanh(drive);
    const float in = drive / (toPcm * peak);
    for (int16_t& s : pcm) s = static_cast<int16_t>(std::lrint(gain * std::tanh(in * s) * 32767.0f));
    // The loop is whole, so it may start at any frame: of the frames up to an eighth of a sixteenth
    // on, it starts at the one that steps least from the frame before (the bright hats make every
    // step a large one).
    auto stepAt = [&](size_t f) {
        const size_t prev = (f + frames - 1) % frames;
        return std::max(std::abs(pcm[2 * f] - pcm[2 * prev]), std::abs(pcm[2 * f + 1] - pcm[2 * prev + 1]));
    };
    size_t start = 0;
    for (size_t f = 1; f < step / 8; ++f)
        if (stepAt(f) < stepAt(start)) start = f;
    std::rotate(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(2 * start), pcm.end());
    return pcm;
}

}  // namespace content

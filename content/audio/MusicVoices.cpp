/*
 * Computes the drums, bass, pads and leads of a theme sample by sample. VoiceSlots::Make builds
 * the voice for an event in a pooled slot, Voice::Run turns each block into a frame range, and the
 * voice's Render mixes that range into the bus. Oscillators, filters and envelopes step once per
 * frame and keep their state, so a voice must be run on consecutive blocks until it is done. The
 * bus must be cleared before the first voice of a block, because voices mix into what is already
 * there.
 */
#include "content/audio/MusicVoices.h"

#include <algorithm>
#include <new>

#include "content/audio/Synth.h"

namespace content::music {
namespace {
using namespace synth;

float T(size_t i) {
    return static_cast<float>(i) / kRate;
}
size_t Frames(float seconds) {
    return static_cast<size_t>(seconds * kRate);
}

class Kick : public Voice {
public:
    // The event's gain and pan are not used: a kick plays centred, at the theme's drum level.
    Kick(const Event& e, const Theme& th) : Voice(VoiceLength(e)), level_(th.drums), rng_(e.seed) {}
    void Render(Bus& b, size_t from, size_t to) override {
        for (size_t k = from; k < to && !Done(); ++k, ++pos_) {
            float t = T(pos_);
            float hz = 46 + 110 * sweep_.Next();
            // The ramp over the first 0.8 ms starts the body from zero, so it does not click; at
            // 0.4 ms the factor is 0.5. The knock is added after the ramp and keeps its sharp
            // start.
            float v = Sine(o_.Step(hz)) * amp_.Next() * std::min(1.0f, t / 0.0008f);
            // The beater's knock: what a small speaker plays of a kick.
            click_.Process(rng_.Bipolar());
            v += 0.9f * click_.band * knock_.Next();
            v *= level_;
            b.drumsL[k] += v;
            b.drumsR[k] += v;
            // The pads breathe with the kick.
            if (pos_ < Frames(0.3f)) b.duck[k] = std::min(b.duck[k], 1.0f - 0.45f * duck_.Next());
        }
    }

private:
    float level_;
    Rng rng_;
    Osc o_;
    Svf click_ = [] {
        Svf f;
        f.Set(2500, 0.9f);
        return f;
    }();
    DecayEnv amp_{0.22f}, sweep_{0.035f}, knock_{0.006f}, duck_{0.09f};
};

// Filtered noise gives the rattle and a sine gives the drum's body. The sine glides down by 30 Hz
// per second, from 190 Hz to about 181 Hz at the end of the 0.3 s voice.
class Snare : public Voice {
public:
    Snare(const Event& e, const Theme& th)
        : Voice(VoiceLength(e)), gain_(e.gain * th.drums), pan_(e.pan), rng_(e.seed) {
        f_.Set(3200, 0.9f);
    }
    void Render(Bus& b, size_t from, size_t to) override {
        for (size_t k = from; k < to && !Done(); ++k, ++pos_) {
            float t = T(pos_);
            f_.Process(rng_.Bipolar());
            float v = 0.9f * (f_.band + 0.5f * f_.high) * noise_.Next() +
                      0.5f * Sine(o_.Step(190 - 30 * t)) * tone_.Next();
            v *= gain_ * std::min(1.0f, t / 0.0008f);
            b.drumsL[k] += v * pan_.left;
            b.drumsR[k] += v * pan_.right;
            b.reverb[k] += v * 0.35f;
        }
    }

private:
    float gain_;
    Pan pan_;
    Rng rng_;
    Svf f_;
    Osc o_;
    DecayEnv noise_{0.07f}, tone_{0.04f};
};

class Hat : public Voice {
public:
    // The open flag picks the decay here and the length in VoiceLength; the two must be changed
    // together, or a long decay is cut off by a short voice.
    Hat(const Event& e, const Theme& th)
        : Voice(VoiceLength(e)),
          level_(0.42f * th.drums),
          pan_(e.pan),
          rng_(e.seed),
          env_(e.open ? 0.08f : 0.014f) {
        f_.Set(8000, 0.8f);
    }
    void Render(Bus& b, size_t from, size_t to) override {
        for (size_t k = from; k < to && !Done(); ++k, ++pos_) {
            f_.Process(rng_.Bipolar());
            float v = level_ * f_.high * env_.Next() * std::min(1.0f, T(pos_) / 0.0005f);
            b.drumsL[k] += v * pan_.left;
            b.drumsR[k] += v * pan_.right;
            b.reverb[k] += v * 0.15f;
        }
    }

private:
    float level_;
    Pan pan_;
    Rng rng_;
    Svf f_;
    DecayEnv env_;
};

class Bass : public Voice {
public:
    // The note is released at 85% of its length, which separates it from a note that follows
    // directly. The 0.03 s release in Render therefore ends within the tail that VoiceLength
    // allows.
    Bass(const Event& e, const Theme& th)
        : Voice(VoiceLength(e)), level_(th.bassLevel), hz_(NoteHz(e.midi)), gate_(T(e.len) * 0.85f) {}
    void Render(Bus& b, size_t from, size_t to) override {
        for (size_t k = from; k < to && !Done(); ++k, ++pos_) {
            float t = T(pos_);
            float c = cut_.Next();
            // Set computes a tangent, so the cutoff is updated on every 16th frame only, while
            // cut_ still steps on each one. Frame 0 is among them, which matters because the
            // constructor leaves the filter unset.
            if ((pos_ & 15) == 0) f_.Set(260.0f + 2200.0f * c, 1.4f);
            float env = Adsr(t, gate_, 0.003f, 0.08f, 0.7f, 0.03f);
            // The square runs an octave below the saw to give the note weight.
            f_.Process(0.7f * Saw(o1_.Step(hz_), hz_ / kRate) +
                       0.5f * Square(o2_.Step(hz_ * 0.5), hz_ * 0.5 / kRate));
            b.bass[k] += level_ * env * f_.low;
        }
    }

private:
    float level_;
    double hz_;
    float gate_;
    Osc o1_, o2_;
    Svf f_;
    DecayEnv cut_{0.06f};
};

// Four notes, each a saw pair detuned apart and spread left and right; the filter is linear, so one
// per side serves the whole chord.
class Pad : public Voice {
public:
    Pad(const Event& e, const Theme& th) : Voice(VoiceLength(e)), level_(th.pad), gate_(T(e.len)) {
        const double dl = Cents(-11), dr = Cents(11);
        for (size_t k = 0; k < 4; ++k) {
            // The chord's tones are offsets in semitones from the theme's key, raised here by an
            // octave.
            double hz = NoteHz(th.key + 12 + e.tones[k]);
            hl_[k] = hz * dl;
            hr_[k] = hz * dr;
            // Staggered start phases keep the saws from peaking together at the start of the
            // chord.
            ol_[k].phase = 0.25 * static_cast<double>(k);
            or_[k].phase = 0.6 + 0.15 * static_cast<double>(k);
        }
        fl_.Set(2800, 0.8f);
        fr_.Set(2800, 0.8f);
    }
    void Render(Bus& b, size_t from, size_t to) override {
        for (size_t k = from; k < to && !Done(); ++k, ++pos_) {
            // The 0.5 s release equals the tail in VoiceLength: a chord held for 2 s reaches zero
            // at 2.5 s, just as the voice ends. A longer release here needs a longer tail there.
            float env = Adsr(T(pos_), gate_, 0.18f, 0.3f, 0.75f, 0.5f) * 0.15f * level_;
            float xl = 0, xr = 0;
            for (size_t n = 0; n < 4; ++n) {
                xl += Saw(ol_[n].Step(hl_[n]), hl_[n] / kRate);
                xr += Saw(or_[n].Step(hr_[n]), hr_[n] / kRate);
            }
            fl_.Process(xl);
            fr_.Process(xr);
            b.padL[k] += env * fl_.low;
            b.padR[k] += env * fr_.low;
            b.reverb[k] += 0.5f * env * (fl_.low + fr_.low);
        }
    }

private:
    float level_, gate_;
    double hl_[4], hr_[4];
    Osc ol_[4], or_[4];
    Svf fl_, fr_;
};

// A sine whose phase is bent by a second sine at twice its frequency, plus a narrow square. The
// bending fades with index_, so the note starts bright and mellows.
class Pluck : public Voice {
public:
    Pluck(const Event& e, const Theme& th)
        : Voice(VoiceLength(e)),
          gain_(e.gain * th.lead),
          bright_(th.leadBright),
          pan_(e.pan),
          hz_(NoteHz(e.midi)),
          gate_(T(e.len) * 0.6f) {}
    void Render(Bus& b, size_t from, size_t to) override {
        for (size_t k = from; k < to && !Done(); ++k, ++pos_) {
            float t = T(pos_);
            float env = Adsr(t, gate_, 0.002f, 0.12f, 0.35f, 0.12f);
            // The depth is in radians and is divided by kTwoPi below because Sine takes its phase
            // in cycles. With bright_ at 0.5 it is 1.6 radians, about 0.25 of a cycle, before
            // index_ scales it.
            double m = Sine(mod_.Step(hz_ * 2)) * (0.6 + 2.0 * bright_) * index_.Next();
            float x =
                Sine(car_.Step(hz_) + m / kTwoPi) * 0.7f + 0.3f * Square(sq_.Step(hz_), hz_ / kRate, 0.3);
            float c = cut_.Next();
            if ((pos_ & 15) == 0) f_.Set(2500.0f + 6000.0f * bright_ * c, 0.9f);
            f_.Process(x);
            float v = gain_ * env * f_.low;
            b.leadL[k] += v * pan_.left;
            b.leadR[k] += v * pan_.right;
            b.echo[k] += v * 0.5f;
            b.reverb[k] += v * 0.25f;
        }
    }

private:
    float gain_, bright_;
    Pan pan_;
    double hz_;
    float gate_;
    Osc car_, mod_, sq_;
    Svf f_;
    DecayEnv index_{0.05f}, cut_{0.08f};
};

}  // namespace

// The vectors start at zero, duck included, so Clear must run before the first block too: the kick
// can only lower duck, never raise it.
Bus::Bus(size_t frames)
    : drumsL(frames),
      drumsR(frames),
      bass(frames),
      padL(frames),
      padR(frames),
      leadL(frames),
      leadR(frames),
      echo(frames),
      reverb(frames),
      duck(frames) {}

// The count must not exceed the size the bus was built with, as the fills do not check it. Duck
// rests at 1, meaning no ducking; kicks that overlap keep the lower value instead of multiplying.
void Bus::Clear(size_t frames) {
    for (auto* v : {&drumsL, &drumsR, &bass, &padL, &padR, &leadL, &leadR, &echo, &reverb})
        std::fill_n(v->begin(), frames, 0.0f);
    std::fill_n(duck.begin(), frames, 1.0f);
}

// A delay may span several blocks. With a delay of 700 and blocks of 512, the first call renders
// nothing and leaves 188; the second renders from frame 188 and leaves 0, so later blocks start at
// their first frame.
void Voice::Run(Bus& bus, size_t count) {
    if (delay < count) Render(bus, delay, count);
    delay = delay > count ? delay - count : 0;
}

// Drums ignore the event's len and ring for a fixed time. The other kinds add a tail at least as
// long as the release in their Render, since a shorter one would cut the sound off with a click.
size_t VoiceLength(const Event& e) {
    switch (e.kind) {
        case Kind::Kick:
            return Frames(0.42f);
        case Kind::Snare:
            return Frames(0.3f);
        case Kind::Hat:
            return Frames(e.open ? 0.25f : 0.05f);
        case Kind::Bass:
            return e.len + Frames(0.03f);
        case Kind::Pad:
            return e.len + Frames(0.5f);
        case Kind::Pluck:
            return e.len + Frames(0.15f);
    }
    return 0;
}

namespace {
// Each slot fits the largest voice, so a freed slot can take any kind. A new voice class must be
// added to both lists.
constexpr size_t kSlotSize =
    std::max({sizeof(Kick), sizeof(Snare), sizeof(Hat), sizeof(Bass), sizeof(Pad), sizeof(Pluck)});
constexpr size_t kSlotAlign =
    std::max({alignof(Kick), alignof(Snare), alignof(Hat), alignof(Bass), alignof(Pad), alignof(Pluck)});
// Rounds the size up to a multiple of the alignment so that each slot in a chunk is aligned: 100
// bytes at alignment 8 become 104.
constexpr size_t kSlotStride = (kSlotSize + kSlotAlign - 1) / kSlotAlign * kSlotAlign;
static_assert(kSlotAlign <= alignof(std::max_align_t), "a chunk of new[] bytes holds any voice");
}  // namespace

VoiceSlots::VoiceSlots() {
    AddChunk();
}

VoiceSlots::~VoiceSlots() = default;  // voices are let go (Free) by their render before it ends

void VoiceSlots::AddChunk() {
    chunks_.push_back(std::make_unique<std::byte[]>(kSlotStride * kChunk));
    // Reserving for the new capacity, counted after the chunk was added, means that Free never has
    // to allocate when it pushes a slot back.
    free_.reserve(Capacity());
    std::byte* base = chunks_.back().get();
    // Pushed from the last slot to the first, so that Make, which takes from the back, hands out
    // the lowest address first.
    for (size_t i = kChunk; i-- > 0;) free_.push_back(base + i * kSlotStride);
}

// The caller must return the voice through Free of the same pool and never delete it. An unknown
// kind puts the slot back and yields null.
Voice* VoiceSlots::Make(const Event& e, const Theme& th) {
    if (free_.empty()) AddChunk();
    void* at = free_.back();
    free_.pop_back();
    switch (e.kind) {
        case Kind::Kick:
            return new (at) Kick(e, th);
        case Kind::Snare:
            return new (at) Snare(e, th);
        case Kind::Hat:
            return new (at) Hat(e, th);
        case Kind::Bass:
            return new (at) Bass(e, th);
        case Kind::Pad:
            return new (at) Pad(e, th);
        case Kind::Pluck:
            return new (at) Pluck(e, th);
    }
    free_.push_back(at);
    return nullptr;
}

void VoiceSlots::Free(Voice* v) {
    if (!v) return;
    v->~Voice();
    // The voice's address doubles as the slot's because Voice is the sole base of each voice
    // class; a base placed ahead of it would break this. The memory stays with the pool for the
    // next Make.
    free_.push_back(v);
}

}  // namespace content::music

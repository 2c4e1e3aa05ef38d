// Recipes of the game's one-shot effects: menus, pickups, crashes and fanfares.
#include "content/audio/Effects.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "content/audio/EffectParts.h"

namespace content {
namespace {
using namespace synth;
using namespace effects;

// Like the recipes after it, this one layers voices into a silent buffer and calls Finish last.
// Finish sets the peak and fades the ends, so a voice added after it would escape both; the gains
// before it mostly set the balance between layers.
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
        // Each chord note has its own oscillators and filter and adds itself to the buffer. The
        // filter is retuned only every 16th sample to save work; sample 0 is one of them, so it is
        // set before its first use.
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
    // The room goes in before Finish, so its tail is levelled and faded together with the dry
    // sound.
    AddRoom(b, 0.75f, 0.25f);
    Finish(b, 0.85f, 0.001f, 0.15f);
    return b;
}

Buf NitroBurst() {
    // The nitro rocket: a rising jet whoosh on a low boom.
    Buf b = Make(1.3f);
    Rng rng(103);
    // Both bands draw from the same generator in turn, so swapping them or changing the length of
    // the first alters the noise of the second.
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
        // This assigns rather than adds, so any further layer has to come after the loop.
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
    // Four narrow bands enter 4 ms apart, and each slides down to nine tenths of its pitch, the
    // first from 420 to 378 Hz.
    for (int k = 0; k < 4; ++k)
        NoiseBand(b, rng, 0.004f * k, 0.4f, knocks[k], knocks[k] * 0.9f, 6.0f, 0.9f, 0.0005f, 0.06f);
    for (int d = 0; d < 7; ++d) {
        // Debris falls about every 0.09 s with a random delay, each piece quieter than the last:
        // the gain goes from 0.35 down to 0.35 * (1 - 6/8) = 0.0875 for the seventh.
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
    // Notes start 0.1 s apart but last 0.14 s, so each runs into the next; the last ends at 0.44
    // s, just after the chord enters at 0.42 s. Each bell doubles its note 12 semitones up.
    for (int i = 0; i < 4; ++i) {
        Blip(b, 0.1f * i, 0.14f, static_cast<float>(NoteHz(arp[i])), 0.35f, 0.25f);
        Bell(b, 0.1f * i, static_cast<float>(NoteHz(arp[i] + 12)), 0.12f, 0.2f);
    }
    for (float n : {72.0f, 76.0f, 79.0f, 83.0f, 88.0f})
        Bell(b, 0.42f, static_cast<float>(NoteHz(n)), 0.25f, 0.6f, 2.0f, 1.2f);
    // Echo before room, so that the repeats get the reverberation too.
    AddEcho(b, 0.18f, 0.35f, 0.35f);
    AddRoom(b, 0.8f, 0.2f);
    Finish(b, 0.85f, 0.001f, 0.3f);
    return b;
}

// The boom falls from three times boomHz to boomHz: 135 to 45 Hz for the tank's shot.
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
    // Rumble draws noise up to the end of the buffer, so a different length also changes the burst
    // that follows it, even with the same seed.
    Rumble(b, rng, 0, 2400, 1.4f, 0.45f, 0.05f);
    NoiseBand(b, rng, 0, 0.15f, 1800, 900, 0.7f, 0.7f, 0.001f, 0.05f);
    // A ring of 0 leaves the metal out, as the plain explosion does; the tank's blast passes 0.25.
    if (ring > 0) {
        // Metal of the tank ringing on.
        for (float hz : {311.0f, 743.0f, 1267.0f}) Bell(b, 0.01f, hz, ring, 0.5f, 1.41f, 1.5f);
    }
    AddRoom(b, 0.85f, 0.35f);
    Finish(b, 0.9f, 0.0005f, 0.4f);
    return b;
}

Buf Bang(uint64_t seed) {
    // A car hit: a body thud and inharmonic metal partials over a crunch. The metal and the crunch
    // carry it on a small speaker; the thud stays above the sub-bass.
    Buf b = Make(0.6f);
    Rng rng(seed);
    // One random factor scales the thud's starting pitch and all the metal partials, so a seed
    // shifts the hit as a whole and keeps the partials' ratios. It is drawn first, before the
    // noise layers use the generator.
    float detune = 0.9f + 0.2f * rng.Uniform();
    Thump(b, 0, 140 * detune, 75, 0.02f, 0.8f, 0.07f);
    Rumble(b, rng, 0, 3500, 0.6f, 0.08f, 0.15f);
    NoiseBand(b, rng, 0, 0.12f, 2600, 1400, 0.9f, 0.8f, 0.0005f, 0.03f);
    for (float hz : {523.0f, 1187.0f, 1873.0f, 2710.0f})
        Bell(b, 0.002f, hz * detune, 0.32f, 0.12f + 0.1f * rng.Uniform(), 1.37f, 2.0f);
    Finish(b, 0.9f, 0.0003f, 0.1f);
    return b;
}

Buf PickupCoin() {
    Buf b = Make(0.4f);
    Blip(b, 0, 0.07f, 988, 0.5f, 0.5f);
    // The second note fills the rest of the buffer, 0.07 + 0.33 = 0.4 s, and the bell on it sounds
    // an octave higher, at 2 * 1319 = 2638 Hz.
    Blip(b, 0.07f, 0.33f, 1319, 0.5f, 0.5f);
    Bell(b, 0.07f, 2638, 0.1f, 0.08f, 2.0f, 0.6f);
    Finish(b, 0.7f, 0.0005f, 0.05f);
    return b;
}

Buf PickupCoinSpecial() {
    Buf b = Make(0.7f);
    const float n[4] = {88, 92, 95, 100};
    // Notes 0.05 s apart and 0.2 s long pile up: from 0.15 s to 0.2 s all four sound together.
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
        // The pitch climbs from 280 to 980 Hz over the clip, with a 14 Hz wobble of 30 Hz either
        // way.
        double hz = 280 + 700 * (t / 0.6f) + 30 * Sine(vib.Step(14));
        // The modulator runs at 1.5 times the carrier. Its depth of 1.8 is in radians, and
        // dividing by kTwoPi brings it to the turns in which the phase is counted.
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
            // Voice k waits 0.06 * k seconds. Its oscillators don't step meanwhile, and u restarts
            // its envelope from zero at the entry.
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
        // Two octaves in 0.45 s: 220 Hz at the start, 880 Hz at 0.45 s, and still rising while the
        // note dies away. The filter follows at three times the pitch, so the tone keeps its
        // colour on the way up.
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
        // This loop doesn't check the end of the buffer. The last bubble starts at 0.14 s and ends
        // at 0.23 s, well within 0.55 s; later or longer bubbles need a longer buffer.
        for (size_t i = 0; i < static_cast<size_t>(0.09f * kRate); ++i) {
            float t = T(i);
            // Each bubble rises to 3.5 times its starting pitch: the first from 300 to 1050 Hz,
            // the third from 540 to 1890 Hz.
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
    // The bells come in with the second note, 12 semitones above the two notes of the fanfare.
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
    // Even k falls on whole seconds and gets the higher tick and the beep; odd k is the lower tock
    // between. From k = 8, at 4 s, the beep is higher.
    for (int k = 0; k < 10; ++k) {
        float at = 0.5f * k;
        NoiseBand(b, rng, at, 0.03f, k % 2 ? 1300.0f : 1800.0f, 1200, 8.0f, 0.8f, 0.0003f, 0.008f);
        if (k % 2 == 0) Blip(b, at, 0.09f, k >= 8 ? 1760.0f : 1320.0f, 0.25f, 0.5f);
    }
    // Beeps at 4.5, 4.62, 4.74 and 4.86 s; the last ends at 4.93 s, before the closing 0.05 s fade
    // begins.
    for (int k = 0; k < 4; ++k) Blip(b, 4.5f + 0.12f * k, 0.07f, 1760, 0.22f, 0.5f);
    Finish(b, 0.8f, 0.0005f, 0.05f);
    return b;
}

using Recipe = std::function<Buf()>;
// The transparent comparator lets MakeEffect look up a string_view without building a string. The
// map is built once and never changed, which keeps the views EffectNames takes of its keys valid.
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
    // These spellings must match the recipe keys exactly, "falshCar" included; a key renamed only
    // in the map would no longer count as a loop.
    return n == "engineLoop" || n == "siren" || n == "falshCar";
}

}  // namespace

const std::vector<std::string_view>& EffectNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const auto& [name, r] : EffectRecipes()) v.push_back(name);
        return v;
    }();
    return names;
}

bool IsLoopingEffect(std::string_view name) {
    return IsLoopName(name);
}

// Synthesizes the samples anew on each call, so a caller that plays an effect often should keep
// the result.
std::optional<std::vector<float>> MakeEffect(std::string_view name) {
    auto it = EffectRecipes().find(name);
    if (it == EffectRecipes().end()) return std::nullopt;
    return it->second();
}

}  // namespace content

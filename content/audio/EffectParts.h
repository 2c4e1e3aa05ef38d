#pragma once
// Building blocks of the sound effects: voices that add themselves into a mono buffer at a time
// offset (bells, blips, noise bands, thumps, rumbles) and the finishing touches every effect shares.
#include <vector>

#include "content/audio/Synth.h"

namespace content::effects {

using Buf = std::vector<float>;

// A silent buffer of `seconds`.
Buf Make(float seconds);
// Seconds at sample `i`.
inline float T(size_t i) {
    return static_cast<float>(i) / synth::kRate;
}

// A struck bell / chime: FM with a decaying index (ratio 3.5 gives a glassy partial).
void Bell(Buf& b, float at, float hz, float gain, float decay, float ratio = 3.5f, float index = 2.5f);
// A plucked square/pulse note with a short filter snap.
void Blip(Buf& b, float at, float dur, float hz, float gain, float width = 0.5f);
// Band-passed noise with an envelope: whooshes, hits, hiss.
void NoiseBand(Buf& b, synth::Rng& rng, float at, float dur, float fromHz, float toHz, float q, float gain,
               float attack, float tau);
// A falling sine thump (kick, boom, body of a hit).
void Thump(Buf& b, float at, float fromHz, float toHz, float sweepTau, float gain, float tau);
// Low-passed noise rumble with crackle: the bulk of an explosion.
void Rumble(Buf& b, synth::Rng& rng, float at, float cutoff, float gain, float tau, float crackle);

// A high-pass at 30 Hz: no DC offset and no rumble below what any speaker plays.
void RemoveDc(Buf& b);
// Subtracts the mean: the offset of a loop goes without touching its seam.
void RemoveMean(Buf& b);
// Removes DC, saturates, normalizes to `peak` and fades both ends.
void Finish(Buf& b, float peak, float fadeIn, float fadeOut);
void AddEcho(Buf& b, float delay, float feedback, float mix);
void AddRoom(Buf& b, float size, float mix);

// The car and traffic sounds (three of them loops).
Buf FlashWarning();
Buf Horn();
Buf Dipper();
Buf EngineLoop();
Buf Siren();

}  // namespace content::effects

#pragma once
// The race and menu themes: each is a few bars of a drum machine, a bass line, a pad on a chord
// progression and a lead (arpeggio, then a seeded hook), written as step patterns.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace content {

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

// Every theme, the menu's first.
std::span<const Theme> Themes();
// The theme of that name, or null.
const Theme* FindTheme(std::string_view name);
// The scale of the theme's key (seven semitone offsets).
const int* ThemeScale(const Theme& th);
// Root, third, fifth and the seventh that stays in the key.
std::array<int, 4> ChordTones(const Theme& th, Chord c);

}  // namespace content

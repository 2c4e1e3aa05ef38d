#include "content/audio/Themes.h"

#include <algorithm>

namespace content {
namespace {

const int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};

bool InKey(const Theme& th, int semis) {
    const int* sc = th.majorKey ? kMajorScale : kMinorScale;
    int m = ((semis % 12) + 12) % 12;
    return std::find(sc, sc + 7, m) != sc + 7;
}

}  // namespace

std::array<int, 4> ChordTones(const Theme& th, Chord c) {
    int seventh = InKey(th, c.root + 10) || !InKey(th, c.root + 11) ? 10 : 11;
    return {c.root, c.root + (c.minor ? 3 : 4), c.root + 7, c.root + seventh};
}

namespace {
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

}  // namespace

std::span<const Theme> Themes() {
    return kThemes;
}

const Theme* FindTheme(std::string_view name) {
    for (const Theme& t : kThemes)
        if (name == t.name) return &t;
    return nullptr;
}
const int* ThemeScale(const Theme& th) {
    return th.majorKey ? kMajorScale : kMinorScale;
}

}  // namespace content

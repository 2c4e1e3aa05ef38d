#pragma once
// The game's sounds and music, synthesized at start-up (the game ships no recorded audio).
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

// Clip names. Sound effects carry the sound manager's clip names; the menu theme is "musicMainMenu"
// and the race themes carry the names the worlds ask for ("Music_Downtown", "Music_Desert",
// "Music_Coast", "Music_Mountains", "Music_Neon").
inline constexpr int kMusicWorlds = 5;
// The race theme of a world (0-based index, clamped to the five themes).
std::string WorldMusicName(int worldIndex);

struct SoundRecipe {
    const char* name;
    bool loop;   // made to repeat seamlessly
    bool music;  // stereo theme
};
const std::vector<SoundRecipe>& SoundRecipes();

// Synthesizes one clip by name (null for an unknown name). Deterministic: same name, same samples.
engine::AudioClipPtr SynthesizeSound(std::string_view name);

// Registers every clip in the engine's clip registry at once, as pending clips made on worker threads
// (the menu theme first, then the effects; a world's theme when it is first asked for), so start-up
// is not held up; a clip asked to play before it is made plays when it is. Work left at exit is
// abandoned. Safe to call more than once.
void RegisterSounds();

}  // namespace content

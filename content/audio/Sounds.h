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
    bool music;  // stereo theme (made on the worker)
};
const std::vector<SoundRecipe>& SoundRecipes();

// Synthesizes one clip by name (null for an unknown name). Deterministic: same name, same samples.
engine::AudioClipPtr SynthesizeSound(std::string_view name);

// Registers every clip in the engine's clip registry: the effects at once, the music on a worker
// thread (menu theme first) so start-up is not held up. Safe to call more than once.
void RegisterSounds();

}  // namespace content

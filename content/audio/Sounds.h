#pragma once
// The game's sounds and music, synthesized at start-up (the game ships no recorded audio).
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

// Clip names. Sound effects carry the sound manager's clip names; the race themes are
// "ingameMusic_1" .. "ingameMusic_5" (one per world), the menu theme "musicMainMenu".
inline constexpr int kMusicWorlds = 5;
std::string WorldMusicName(int worldIndex);  // 0-based world index, clamped to the five themes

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

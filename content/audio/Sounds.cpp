// The sound library: every effect and theme by name, and their registration in the engine's clip
// registry at start-up.
#include "content/audio/Sounds.h"

#include <algorithm>
#include <future>
#include <thread>

#include "content/audio/Effects.h"
#include "content/audio/MusicRenderer.h"
#include "content/audio/Synth.h"
#include "content/audio/Themes.h"
#include "engine/audio/AudioClipRegistry.h"

namespace content {

std::string WorldMusicName(int worldIndex) {
    static const char* const names[kMusicWorlds] = {"Music_Downtown", "Music_Desert", "Music_Coast",
                                                    "Music_Mountains", "Music_Neon"};
    return names[std::clamp(worldIndex, 0, kMusicWorlds - 1)];
}

const std::vector<SoundRecipe>& SoundRecipes() {
    static const std::vector<SoundRecipe> list = [] {
        std::vector<SoundRecipe> v;
        for (std::string_view name : EffectNames()) v.push_back({name.data(), IsLoopingEffect(name), false});
        for (const Theme& t : Themes()) v.push_back({t.name, true, true});
        return v;
    }();
    return list;
}

engine::AudioClipPtr SynthesizeSound(std::string_view name) {
    if (const Theme* t = FindTheme(name))
        // Themes are long: kept as 16-bit, half the memory of float.
        return engine::AudioClip::Create(name, RenderTheme(*t), 2, synth::kRate);
    std::optional<std::vector<float>> fx = MakeEffect(name);
    if (!fx) return nullptr;
    return engine::AudioClip::Create(name, std::move(*fx), 1, synth::kRate);
}

void RegisterSounds() {
    // The themes take longest: a worker makes them (the menu theme first, it is the first heard)
    // while this thread makes the effects.
    std::vector<std::string> music;
    for (const SoundRecipe& r : SoundRecipes())
        if (r.music && !engine::AudioClipRegistry::Has(r.name)) music.push_back(r.name);
    if (!music.empty()) {
        auto promises = std::make_shared<std::vector<std::promise<engine::AudioClipPtr>>>(music.size());
        for (size_t i = 0; i < music.size(); ++i)
            engine::AudioClipRegistry::AddPending(music[i], (*promises)[i].get_future().share());
        static struct Worker {
            std::thread thread;
            ~Worker() {
                if (thread.joinable()) thread.join();
            }
        } worker;
        if (worker.thread.joinable()) worker.thread.join();
        worker.thread = std::thread([promises, music] {
            for (size_t i = 0; i < music.size(); ++i) (*promises)[i].set_value(SynthesizeSound(music[i]));
        });
    }
    for (const SoundRecipe& r : SoundRecipes()) {
        if (r.music || engine::AudioClipRegistry::Has(r.name)) continue;
        engine::AudioClipRegistry::Add(SynthesizeSound(r.name));
    }
}

}  // namespace content

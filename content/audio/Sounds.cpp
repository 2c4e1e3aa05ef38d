// The sound library: every effect and theme by name, and their registration in the engine's clip
// registry at start-up.
#include "content/audio/Sounds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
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

namespace {
// Every clip is kept as 16-bit, half the memory of float (and of the sound device's copy).
std::vector<int16_t> ToPcm(const std::vector<float>& x) {
    std::vector<int16_t> pcm(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(x[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}
}  // namespace

engine::AudioClipPtr SynthesizeSound(std::string_view name) {
    if (const Theme* t = FindTheme(name))
        return engine::AudioClip::Create(name, RenderTheme(*t), 2, synth::kRate);
    std::optional<std::vector<float>> fx = MakeEffect(name);
    if (!fx) return nullptr;
    return engine::AudioClip::Create(name, ToPcm(*fx), 1, synth::kRate);
}

namespace {

// Makes the registered clips on a few worker threads, in the order they are queued. At exit the
// work still queued or under way is abandoned: the cancel flag stops a theme between two blocks.
class SynthesisQueue {
public:
    static SynthesisQueue& Shared() {
        static SynthesisQueue q;
        return q;
    }
    ~SynthesisQueue() {
        cancel_.store(true);
        for (std::thread& t : threads_) t.join();
    }
    struct Job {
        std::string name;
        std::shared_ptr<engine::AudioClip> clip;
    };
    void Add(std::vector<Job> jobs) {
        std::lock_guard lock(mutex_);
        for (Job& j : jobs) jobs_.push_back(std::move(j));
        const size_t wanted = std::min(Workers(), jobs_.size() - next_);
        for (; running_ < wanted; ++running_) threads_.emplace_back([this] { Work(); });
    }

private:
    static size_t Workers() {
        // Leave a core to the game; three are plenty (the themes are done within a second).
        const unsigned cores = std::thread::hardware_concurrency();
        return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 3);
    }
    void Work() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (next_ == jobs_.size() || cancel_.load()) {
                    --running_;
                    return;
                }
                job = std::move(jobs_[next_++]);
            }
            if (const Theme* t = FindTheme(job.name)) {
                std::vector<int16_t> pcm = RenderTheme(*t, &cancel_);
                if (!pcm.empty()) job.clip->Fill(std::move(pcm));
            } else if (std::optional<std::vector<float>> fx = MakeEffect(job.name)) {
                job.clip->Fill(ToPcm(*fx));
            }
        }
    }
    std::mutex mutex_;
    std::vector<Job> jobs_;
    size_t next_ = 0, running_ = 0;
    std::vector<std::thread> threads_;
    std::atomic<bool> cancel_{false};
};

}  // namespace

void RegisterSounds() {
    // Every clip is registered at once, pending, and made on the workers: the menu theme first (it
    // is the first heard), then the effects. A source asked to play a clip before it is made plays
    // it as soon as it is.
    const std::vector<SoundRecipe>& recipes = SoundRecipes();
    (void)synth::SineTableData();  // made before the queue, so it outlives the workers
    std::vector<SynthesisQueue::Job> jobs;
    auto queue = [&](const SoundRecipe& r) {
        if (engine::AudioClipRegistry::Has(r.name)) return;
        auto clip = engine::AudioClip::CreatePending(r.name, r.music ? 2 : 1, synth::kRate);
        engine::AudioClipRegistry::Add(clip);
        jobs.push_back({r.name, std::move(clip)});
    };
    for (const SoundRecipe& r : recipes)
        if (r.music && std::string_view(r.name) == "musicMainMenu") queue(r);
    for (const SoundRecipe& r : recipes)
        if (!r.music) queue(r);
    if (!jobs.empty()) SynthesisQueue::Shared().Add(std::move(jobs));
    // The worlds' themes are made when a world first asks for its own: only the ones played take
    // memory, and a world's theme is ready a fraction of a second after it is chosen.
    for (const SoundRecipe& r : recipes) {
        if (!r.music || engine::AudioClipRegistry::Has(r.name)) continue;
        auto clip = engine::AudioClip::CreatePending(r.name, 2, synth::kRate);
        engine::AudioClipRegistry::AddOnDemand(clip, [name = std::string(r.name), clip] {
            SynthesisQueue::Shared().Add({{name, clip}});
        });
    }
}

}  // namespace content

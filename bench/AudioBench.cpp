// Start-up cost of the synthesized audio: the effects (made on the main thread before the first
// scene) and each theme (made on a worker in the background).
#include <benchmark/benchmark.h>

#include "content/audio/Sounds.h"
#include "engine/audio/AudioClipRegistry.h"

namespace {

void BM_SynthesizeAllEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const content::SoundRecipe& r : content::SoundRecipes())
            if (!r.music) benchmark::DoNotOptimize(content::SynthesizeSound(r.name));
}
BENCHMARK(BM_SynthesizeAllEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesizeTheme(benchmark::State& state) {
    const std::string name =
        state.range(0) == 0 ? "musicMainMenu" : content::WorldMusicName(static_cast<int>(state.range(0)) - 1);
    state.SetLabel(name);
    for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeSound(name));
}
BENCHMARK(BM_SynthesizeTheme)->DenseRange(0, content::kMusicWorlds)->Unit(benchmark::kMillisecond);

// What start-up waits for: registering everything (effects now, themes queued on the worker) and
// then the menu theme, which the first frame plays.
void BM_StartupUntilMenuMusic(benchmark::State& state) {
    for (auto _ : state) {
        engine::AudioClipRegistry::Clear();
        content::RegisterSounds();
        benchmark::DoNotOptimize(engine::AudioClipRegistry::Get("musicMainMenu"));
        state.PauseTiming();
        engine::AudioClipRegistry::Clear();  // waits for the rest of the themes, untimed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupUntilMenuMusic)->Unit(benchmark::kMillisecond)->Iterations(3);

// Everything, including all six themes.
void BM_SynthesizeEverything(benchmark::State& state) {
    for (auto _ : state)
        for (const content::SoundRecipe& r : content::SoundRecipes())
            benchmark::DoNotOptimize(content::SynthesizeSound(r.name));
}
BENCHMARK(BM_SynthesizeEverything)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

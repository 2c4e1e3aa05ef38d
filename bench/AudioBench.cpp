// Start-up cost of the synthesized audio: registering the clips (all that start-up waits for), the
// workers making them, each effect and theme on its own, and the figures of every clip.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "content/audio/ClipFigures.h"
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

// Every registered clip made (waits on the workers).
void WaitUntilEveryClipIsMade() {
    for (const content::SoundRecipe& r : content::SoundRecipes())
        benchmark::DoNotOptimize(
            engine::AudioClipRegistry::Get(r.name));  // the worlds' themes are made when asked for
    for (const content::SoundRecipe& r : content::SoundRecipes())
        while (!engine::AudioClipRegistry::IsReady(r.name))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Peak resident memory of the process so far, in MB.
double PeakResidentMb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// What start-up waits for: registering every clip (each is made on the workers afterwards).
void BM_StartupRegisterSounds(benchmark::State& state) {
    for (auto _ : state) {
        engine::AudioClipRegistry::Clear();
        content::RegisterSounds();
        benchmark::DoNotOptimize(engine::AudioClipRegistry::Get("musicMainMenu"));
        state.PauseTiming();
        WaitUntilEveryClipIsMade();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupRegisterSounds)->Unit(benchmark::kMillisecond)->Iterations(5);

// From registering until the menu theme, the first world's theme (asked for at once, as the sound
// manager does) and then every clip are made on the workers, with the peak resident memory of the
// whole process.
void BM_StartupUntilEveryClipIsMade(benchmark::State& state) {
    double menu = 0, world = 0;
    for (auto _ : state) {
        engine::AudioClipRegistry::Clear();
        auto t0 = std::chrono::steady_clock::now();
        content::RegisterSounds();
        auto since = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        while (!engine::AudioClipRegistry::IsReady("musicMainMenu"))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        menu += since();
        benchmark::DoNotOptimize(engine::AudioClipRegistry::Get(content::WorldMusicName(0)));
        while (!engine::AudioClipRegistry::IsReady(content::WorldMusicName(0)))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        world += since();
        WaitUntilEveryClipIsMade();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["menu_theme_s"] = menu / n;
    state.counters["first_world_theme_s"] = world / n;
    state.counters["peak_rss_mb"] = PeakResidentMb();
}
BENCHMARK(BM_StartupUntilEveryClipIsMade)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Everything, including all six themes.
void BM_SynthesizeEverything(benchmark::State& state) {
    for (auto _ : state)
        for (const content::SoundRecipe& r : content::SoundRecipes())
            benchmark::DoNotOptimize(content::SynthesizeSound(r.name));
}
BENCHMARK(BM_SynthesizeEverything)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {

// Not a timing: the figures of every clip as counters (DC offset, spectral centroid, shares of
// power by band, stereo correlation, the loop seam's step beside the median and 95th percentile
// of its neighbours'). Run with --benchmark_filter=ClipFigures.
void BM_ClipFigures(benchmark::State& state) {
    const content::SoundRecipe& r = content::SoundRecipes()[static_cast<size_t>(state.range(0))];
    state.SetLabel(r.name);
    engine::AudioClipPtr clip = content::SynthesizeSound(r.name);
    content::ClipFigures f;
    for (auto _ : state) f = content::MeasureClip(*clip);
    state.counters["dc"] = f.dc;
    state.counters["centroid"] = f.centroidHz;
    state.counters["lt40"] = f.shareBelow40;
    state.counters["lt200"] = f.shareBelow200;
    state.counters["gt300"] = f.shareAbove300;
    state.counters["gt2k"] = f.shareAbove2k;
    state.counters["lr_corr"] = f.correlation;
    state.counters["seam"] = f.seamStep;
    state.counters["step_med"] = f.medianStep;
    state.counters["step_p95"] = f.p95Step;
    state.counters["step_p99"] = f.p99Step;
}
BENCHMARK(BM_ClipFigures)
    ->DenseRange(0, static_cast<int>(content::SoundRecipes().size()) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The renderer on the art preview drive (a car at 75 m/s along the endless road of a world):
// the cost of building a frame's draw lists (culling, batching, particles) on the null backend, and
// whole GL frames at 1280x720 on whatever GL the machine has (Mesa llvmpipe on the build machines).
// Counters: frames per second, draw calls and triangles per frame, heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/ArtPreview.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiTesting.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"

namespace {

void Report(benchmark::State& state, engine::RenderSystem* r, uint64_t allocs, int64_t frames,
            double seconds) {
    const auto& s = r->LastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["culled"] = s.culledRenderers;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["fps"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
    state.counters["samples"] = r->Multisamples();
}

void RunDrive(benchmark::State& state, engine::Engine& e, engine::RenderSystem* r) {
    content::ArtPreviewOptions o;
    o.world = static_cast<int>(state.range(0));
    content::BuildArtPreview(o);
    for (int i = 0; i < 120; ++i) e.Frame();  // settle: buffers grown, every mesh uploaded
    uint64_t a0 = engine::AllocCounter::Count();
    int64_t frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        e.Frame();
        ++frames;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Report(state, r, engine::AllocCounter::Count() - a0, frames, secs);
}

// One whole headless frame of the drive: the second argument 1 builds the draw lists as a window
// would (culling, sorting, batching, particles), 0 is a plain headless run, which skips them.
void BM_DriveFrameNullBackend(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Engine e;
    auto* r = e.AddSubsystem(std::make_unique<engine::RenderSystem>());
    r->SetBuildDrawListsWhenHeadless(state.range(1) != 0);
    RunDrive(state, e, r);
}
BENCHMARK(BM_DriveFrameNullBackend)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMicrosecond);

// A 1280x720 GL window (no vsync) on an engine with the GL renderer of `samples`, or null with the
// reason in the state.
engine::RenderSystem* OpenGlEngine(benchmark::State& state, engine::Engine& e, int samples) {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Screen::SetSize(1280, 720);
    engine::SdlPlatform::Options o;
    o.vsync = false;
    auto platform = engine::SdlPlatform::Create(o);
    if (!platform) {
        state.SkipWithError("no GL context (no display and no EGL offscreen driver)");
        return nullptr;
    }
    auto backend = engine::CreateGlRenderBackend(samples);
    if (!backend) {
        state.SkipWithError("the GL renderer did not start");
        return nullptr;
    }
    e.SetPlatform(std::move(platform));
    return e.AddSubsystem(std::make_unique<engine::RenderSystem>(std::move(backend)));
}

// Whole frames on OpenGL at 1280x720, presented (no vsync); the second argument is the anti-aliasing
// samples (4, the game's default, against none).
void BM_DriveFrameOpenGL(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::EngineConfig cfg;
    engine::Engine e(cfg);
    auto* r = OpenGlEngine(state, e, static_cast<int>(state.range(1)));
    if (!r) {
        for (auto _ : state) {
        }
        return;
    }
    RunDrive(state, e, r);
}
BENCHMARK(BM_DriveFrameOpenGL)
    ->Args({0, 4})
    ->Args({0, 0})
    ->Args({1, 4})
    ->Args({2, 4})
    ->Args({3, 4})
    ->Args({4, 4})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The ceiling the GL figures are read against: the same window and renderer with an empty scene, so
// each frame is a clear and a present (argument: the anti-aliasing samples).
void BM_ClearPresentOpenGL(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::EngineConfig cfg;
    engine::Engine e(cfg);
    auto* r = OpenGlEngine(state, e, static_cast<int>(state.range(0)));
    if (!r) {
        for (auto _ : state) {
        }
        return;
    }
    for (int i = 0; i < 30; ++i) e.Frame();
    int64_t frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        e.Frame();
        ++frames;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["fps"] = secs > 0 ? static_cast<double>(frames) / secs : 0;
    state.counters["draw_calls"] = r->LastFrameStats().drawCalls;
    state.counters["samples"] = r->Multisamples();
}
BENCHMARK(BM_ClearPresentOpenGL)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A crowded race under its HUD, whole GL frames at 1280x720: the attract drive of world 0 with the
// in-race page over it (clock, distance, speed, nitro, combo, buttons), and the road kept full from
// the pools as a busy race keeps it: 30 traffic cars, 3 police, 20 coins and 12 effects alive.
// The argument is the anti-aliasing samples (4, the game's default, against none).
// The software renderer's speed depends on its threads: run it with LP_NUM_THREADS unset and =4, beside
// BM_ClearPresentOpenGL/0 of the same run.
void BM_CrowdedRaceOpenGL(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    app::Options o;
    o.previewPage = "InGame";
    o.seed = 3;
    o.msaa = static_cast<int>(state.range(0));
    auto dir = std::filesystem::temp_directory_path() / "laneshift-bench-crowded";
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    auto game = std::make_unique<app::GameApp>(o);
    engine::RenderSystem* r = game->Boot() ? engine::RenderSystem::Current() : nullptr;
    if (!r || engine::Application::IsHeadless()) {
        state.SkipWithError("no GL window (no display and no EGL offscreen driver)");
        for (auto _ : state) {
        }
        return;
    }
    engine::Engine* e = game->GetEngine();
    using game::PoolObjectType;
    struct Crowd {
        PoolObjectType kind;
        int alive;
    };
    static constexpr Crowd kCrowd[] = {
        {PoolObjectType::TrafficVehicle, 30}, {PoolObjectType::Police, 3}, {PoolObjectType::BonusCoin, 20}};
    int lane = 0;
    int64_t traffic = 0, samples = 0;
    auto topUp = [&] {
        game::SpawnManager* spawner = game::SpawnManager::Current();
        game::ObjectsPool* pool = game::ObjectsPool::Instance();
        if (!spawner || !pool) return;
        for (const Crowd& c : kCrowd)
            for (int n = pool->UsedCount(c.kind); n < c.alive; ++n) {
                lane = (lane + 1) % 4;
                const float ahead = static_cast<float>((n * 37) % 200) - 150;
                game::SpawnableObjectClass entry(c.kind, 0, 0, 0, 0, 0);
                if (!spawner->SpawnObject(entry, 1, 0, lane, {0, 0, ahead}) &&
                    c.kind != PoolObjectType::BonusCoin)
                    break;
            }
        for (int n = pool->UsedCount(PoolObjectType::Smoke) + pool->UsedCount(PoolObjectType::Sparks); n < 12;
             ++n) {
            if (n % 2 || spawner->opponents.empty())
                pool->RequestEffectInPoint({0, 0, 60.0f + static_cast<float>(n) * 5}, {},
                                           PoolObjectType::Sparks);
            else
                pool->RequestEffect(
                    spawner->opponents[static_cast<size_t>(n) % spawner->opponents.size()]->transform(), {},
                    PoolObjectType::Smoke, true);
        }
        traffic += pool->UsedCount(PoolObjectType::TrafficVehicle);
        ++samples;
    };
    for (int i = 0; i < 300; ++i) {  // settle: the road laid, the pools warm, every mesh uploaded
        topUp();
        e->Frame();
        // A fresh profile finds the day's bonus over the page: collected, as a player would.
        if (i == 30 && engine::ui::FindButton("DailyCollectBtn")) engine::ui::Click("DailyCollectBtn");
    }
    // The crowd crashes far more than a race does: its effect pools grow for a while (by design, a
    // pool that runs dry grows by a copy) before they reach their steady size. Measured from there,
    // once no pool has grown for five seconds of frames (or after a minute, whatever came first).
    auto growths = [] {
        const game::ObjectsPool* pool = game::ObjectsPool::Instance();
        return pool ? pool->GrowthCount() : 0;
    };
    int warmFrames = 300;
    for (int quiet = 0, last = growths(); quiet < 300 && warmFrames < 3600; ++warmFrames) {
        topUp();
        e->Frame();
        const int now = growths();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    const int growthsBefore = growths();
    // The game paces itself at 60 frames a second; the benchmark measures what the renderer can do.
    engine::Application::SetTargetFrameRate(-1);
    traffic = samples = 0;
    uint64_t a0 = engine::AllocCounter::Count();
    int64_t frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        topUp();
        e->Frame();
        ++frames;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Report(state, r, engine::AllocCounter::Count() - a0, frames, secs);
    state.counters["traffic_alive"] =
        samples > 0 ? static_cast<double>(traffic) / static_cast<double>(samples) : 0;
    state.counters["ui_commands"] = r->LastFrameStats().uiCommands;
    state.counters["warmup_frames"] = warmFrames;
    state.counters["pool_growths_measured"] = growths() - growthsBefore;
    game.reset();
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_CrowdedRaceOpenGL)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

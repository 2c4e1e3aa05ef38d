// Costs of the endless road: a query of the level grid, and the attract drive of world 0 (simulated
// seconds per wall second, heap allocations per frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/WorldOrigin.h"
#include "game/core/GameTags.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/TrackBranch.h"

namespace {

// 2000 objects in four categories spread over a 1 km square; a 60 m box query for one category.
void BM_LevelGridQuery(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine e;
    engine::Random::Seed(5);
    auto* rootObject = engine::GameObject::Create("LevelRoot");
    auto* root = rootObject->AddComponent<game::LevelRoot>();
    root->worldBoundsMin = {-500, -50, -500};
    root->worldBoundsMax = {500, 50, 500};
    const char* cats[] = {"tokens", "cars", "coins", "props"};
    for (int i = 0; i < 2000; ++i) {
        auto* go = engine::GameObject::Create("obj");
        go->transform()->SetParent(rootObject->transform(), false);
        go->transform()->SetPosition(
            {engine::Random::Range(-490.0f, 490.0f), 0, engine::Random::Range(-490.0f, 490.0f)});
        auto* lo = go->AddComponent<game::LevelObject>();
        lo->category = cats[i % 4];
        lo->layersMask = 1 << (i % 4);
    }
    root->Initialize();
    std::vector<game::LevelObject*> out;
    out.reserve(256);
    float x = -400;
    size_t found = 0;
    for (auto _ : state) {
        Korvex::BoundsG box({x, -1, -30}, {x + 60, 1, 30});
        root->Query(box, "cars", -1, out);
        found += out.size();
        x = x > 340 ? -400 : x + 7.5f;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LevelGridQuery);

// The attract drive of seed 3, headless, on a fresh data directory of its own (null if it fails to boot).
std::unique_ptr<app::GameApp> BootDemoDrive(const char* dataDirName) {
    engine::Log::SetConsoleEnabled(false);
    app::Options o;
    o.headless = true;
    o.demo = true;
    o.seed = 3;
    auto dir = std::filesystem::temp_directory_path() / dataDirName;
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    auto game = std::make_unique<app::GameApp>(o);
    if (!game->Boot()) return nullptr;
    return game;
}

// The attract drive at 75 m/s: one iteration is one simulated minute.
void BM_DemoDrive(benchmark::State& state) {
    auto game = BootDemoDrive("laneshift-bench-demo");
    if (!game) {
        state.SkipWithError("boot failed");
        return;
    }
    engine::Engine* e = game->GetEngine();
    e->RunFor(5);  // warm: the road laid, the first blocks recycled
    double simulated = 0, wall = 0;
    uint64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        uint64_t a0 = engine::AllocCounter::Count();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 3600; ++i) e->Frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += engine::AllocCounter::Count() - a0;
        simulated += 60;
        frames += 3600;
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    if (engine::AllocCounter::Installed())
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    auto* track = engine::FindObjectOfType<game::EndlessTrack>();
    if (track) state.counters["block_copies"] = static_cast<double>(track->stats.blockCopies);
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_DemoDrive)->Unit(benchmark::kMillisecond)->Iterations(5);

// An hour of the attract drive (about 270 km): the wall time of the first and of the last simulated
// minute (flat when nothing grows with the distance), heap allocations per frame after the first
// minute (all threads, and the frame's own thread), and what the road keeps at the end (marks strung on the
// branches, grid moves).
void BM_HourDrive(benchmark::State& state) {
    auto game = BootDemoDrive("laneshift-bench-hour");
    if (!game) {
        state.SkipWithError("boot failed");
        return;
    }
    engine::Engine* e = game->GetEngine();
    const int minutes = static_cast<int>(state.range(0));
    double firstMs = 0, lastMs = 0;
    uint64_t allocs = 0, ownAllocs = 0, frames = 0;
    for (auto _ : state) {
        for (int m = 0; m < minutes; ++m) {
            uint64_t a0 = engine::AllocCounter::Count(), own0 = engine::AllocCounter::ThreadCount();
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 3600; ++i) e->Frame();
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (m == 1) firstMs = ms;  // the minute after the warm-up one
            lastMs = ms;
            if (m > 0) {
                allocs += engine::AllocCounter::Count() - a0;
                ownAllocs += engine::AllocCounter::ThreadCount() - own0;
                frames += 3600;
            }
        }
    }
    state.counters["second_minute_ms"] = firstMs;
    state.counters["last_minute_ms"] = lastMs;
    if (engine::AllocCounter::Installed() && frames > 0) {
        // All threads (sound synthesis and the profile writer included), and the frame's own thread.
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
        state.counters["frame_thread_allocs_per_frame"] =
            static_cast<double>(ownAllocs) / static_cast<double>(frames);
    }
    if (auto* track = engine::FindObjectOfType<game::EndlessTrack>()) {
        size_t marks = 0;
        for (const auto& b : track->branches)
            if (b && b->trackBranch) marks += b->trackBranch->branchTokens.size();
        state.counters["marks_kept"] = static_cast<double>(marks);
    }
    if (game::LevelRoot* grid = game::LevelRoot::Grid()) state.counters["grid_moves"] = grid->GridMoves();
    // Where the car stands at the end, and how often the scene moved back to keep it near the origin.
    if (engine::GameObject* car = engine::GameObject::FindWithTag(game::tags::Player)) {
        state.counters["car_z"] = car->transform()->Position().z;
        state.counters["road_z"] = car->transform()->Position().z + engine::WorldOrigin::OffsetZ();
    }
    state.counters["origin_shifts"] = engine::WorldOrigin::Shifts();
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_HourDrive)->Arg(11)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// Costs of the profile store, the configuration load, the time sources and the data-driven state machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/FiniteStateMachine.h"
#include "game/core/TimeManager.h"
#include "game/track/GameSetup.h"

namespace {
namespace fs = std::filesystem;

std::string TempStore() {
    fs::path dir = fs::temp_directory_path() / ("laneshift-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return (dir / "profile.sqlite").string();
}

// What the profile writes on a car purchase: scalars, nine cars of five keys, ten world locks.
void WriteProfile(engine::KeyValueStore& kv, int round) {
    kv.SetInt("coins", 1000 + round);
    kv.SetInt("pl", 3);
    kv.SetInt("pep", round);
    for (int car = 1; car <= 9; ++car)
        for (const char* suffix : {"_acc", "_mspeed", "_res", "_tspeed", "_owned"})
            kv.SetInt("Car_" + std::to_string(car) + suffix, round % 10);
    for (int w = 0; w < 10; ++w) kv.SetInt("lot_" + std::to_string(w) + "_locked", round & 1);
}

// Heap allocations the frame thread made per save of keys the store already holds (0 is the goal: a
// save in a race must not allocate).
void SaveAllocCounter(benchmark::State& state, uint64_t allocs) {
    if (engine::AllocCounter::Installed() && state.iterations() > 0)
        state.counters["frame_allocs_per_save"] =
            static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The cost on the frame thread: the writes and Save(), which hands them to the writer thread. The
// commit runs outside the timing (the writer is idle when the next save comes, as in the game).
void BM_KeyValueStoreSaveProfile(benchmark::State& state) {
    const std::string path = TempStore();
    engine::KeyValueStore kv(path);
    int round = 0;
    WriteProfile(kv, round);  // the keys exist before the measure, as in a race
    kv.Save();
    kv.Flush();
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = engine::AllocCounter::ThreadCount();
        WriteProfile(kv, ++round);
        benchmark::DoNotOptimize(kv.Save());
        allocs += engine::AllocCounter::ThreadCount() - before;
        state.PauseTiming();
        kv.Flush();
        state.ResumeTiming();
    }
    SaveAllocCounter(state, allocs);
    fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_KeyValueStoreSaveProfile)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same save waited for until its commit is on disk: what every save cost the frame before the
// writer thread, and what a Flush() costs where the game must know the change is durable.
void BM_KeyValueStoreSaveProfileAndWaitForCommit(benchmark::State& state) {
    const std::string path = TempStore();
    engine::KeyValueStore kv(path);
    int round = 0;
    WriteProfile(kv, round);
    kv.Save();
    kv.Flush();
    const uint64_t allocs0 = engine::AllocCounter::Count();
    for (auto _ : state) {
        WriteProfile(kv, ++round);
        kv.Save();
        benchmark::DoNotOptimize(kv.Flush());
    }
    // Both threads: the frame's writes and save, and the writer's merge and commit.
    if (engine::AllocCounter::Installed() && state.iterations() > 0)
        state.counters["allocs_per_save"] = static_cast<double>(engine::AllocCounter::Count() - allocs0) /
                                            static_cast<double>(state.iterations());
    fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_KeyValueStoreSaveProfileAndWaitForCommit)->Unit(benchmark::kMicrosecond);

// A coin pickup's save (one key) on the frame thread.
void BM_KeyValueStoreSaveOneKey(benchmark::State& state) {
    const std::string path = TempStore();
    engine::KeyValueStore kv(path);
    int round = 0;
    kv.SetInt("coins", round);
    kv.Save();
    kv.Flush();
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = engine::AllocCounter::ThreadCount();
        kv.SetInt("coins", ++round);
        benchmark::DoNotOptimize(kv.Save());
        allocs += engine::AllocCounter::ThreadCount() - before;
        state.PauseTiming();
        kv.Flush();
        state.ResumeTiming();
    }
    SaveAllocCounter(state, allocs);
    fs::remove_all(fs::path(path).parent_path());
}
// A fixed count: the commit outside the timing is far longer than the part measured.
BENCHMARK(BM_KeyValueStoreSaveOneKey)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_KeyValueStoreGetInt(benchmark::State& state) {
    const std::string path = TempStore();
    engine::KeyValueStore kv(path);
    for (int i = 0; i < 60; ++i) kv.SetInt("key" + std::to_string(i), i);
    const uint64_t before = engine::AllocCounter::Count();
    for (auto _ : state) benchmark::DoNotOptimize(kv.GetInt("key42", -1));
    state.counters["allocs/read"] = benchmark::Counter(
        static_cast<double>(engine::AllocCounter::Count() - before), benchmark::Counter::kAvgIterations);
    fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_KeyValueStoreGetInt);

void BM_GameSetupLoadShipped(benchmark::State& state) {
    const std::string path = std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json";
    for (auto _ : state) benchmark::DoNotOptimize(game::GameSetup::LoadFromFile(path));
}
BENCHMARK(BM_GameSetupLoadShipped)->Unit(benchmark::kMicrosecond);

class ExecHandler : public engine::Behaviour {
    LS_DECLARE_MESSAGES(ExecHandler)
public:
    float last = 0;
    void OnExec(float t) { last = t; }
};
LS_DEFINE_MESSAGES(ExecHandler, engine::Behaviour) {
    t.On("OnExec", &ExecHandler::OnExec);
}

// One exec message of the camera's machine, and the heap allocations it makes (the goal is none).
void BM_FiniteStateMachineExec(benchmark::State& state) {
    engine::Engine e;
    auto* go = engine::GameObject::Create("camera");
    auto* fsm = go->AddComponent<game::FiniteStateMachine>();
    fsm->states = {{0, "", "OnExec", ""}};
    fsm->manualUpdate = true;
    go->AddComponent<ExecHandler>();
    e.Frame();
    const uint64_t before = engine::AllocCounter::Count();
    for (auto _ : state) fsm->ForceUpdate();
    state.counters["allocs/exec"] = benchmark::Counter(
        static_cast<double>(engine::AllocCounter::Count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FiniteStateMachineExec);

void BM_TimeManagerAdvanceFourSources(benchmark::State& state) {
    engine::Engine e;
    game::TimeManager* tm = game::TimeManager::Instance();
    for (int i = 0; i < 3; ++i) tm->AddSource(std::make_shared<Korvex::TimeSource>());
    for (auto _ : state) tm->AdvanceSources();
}
BENCHMARK(BM_TimeManagerAdvanceFourSources);

}  // namespace

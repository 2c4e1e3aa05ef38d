// Costs of the engine core: messages, broadcasts, a frame of updating components, and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace {

// Receiver for both message benchmarks. Deliveries with a positive argument are counted in hits,
// so the 1.0f they send gives the handler a real, if tiny, effect.
class Handler : public engine::Behaviour {
    LS_DECLARE_MESSAGES(Handler)
public:
    int hits = 0;
    void OnHit(float v) { hits += v > 0 ? 1 : 0; }
};
LS_DEFINE_MESSAGES(Handler, engine::Behaviour) {
    // The string must stay equal to the name the benchmarks build their MessageId from, or the
    // sends would find no handler to time.
    t.On("OnHit", &Handler::OnHit);
}

class Mover : public engine::Behaviour {
public:
    float speed = 1;
    void Update() override {
        engine::Vec3 p = transform()->LocalPosition();
        // A fixed step instead of the frame's time, so each update moves the object by the same
        // 0.016 and writes its transform every frame.
        p.z += speed * 0.016f;
        transform()->SetLocalPosition(p);
    }
};

void BM_SendMessageFiveComponents(benchmark::State& state) {
    engine::Engine e;
    auto* go = engine::GameObject::Create("target");
    for (int i = 0; i < 5; ++i) go->AddComponent<Handler>();
    // Built once outside the loop, so that making the id from its name is not part of the timing.
    engine::MessageId id("OnHit");
    for (auto _ : state) benchmark::DoNotOptimize(go->SendMessage(id, 1.0f));
}
BENCHMARK(BM_SendMessageFiveComponents);

void BM_BroadcastThousandObjects(benchmark::State& state) {
    engine::Engine e;
    auto* root = engine::GameObject::Create("root");
    // A tree of 1000 objects: 10 branches of 10 groups of 10 leaves (less the roots).
    int made = 1;
    // A full branch adds 101 objects (itself, 10 groups, 90 leaves), so nine bring the count to
    // 910. The tenth stops in its ninth group after eight leaves, at exactly 1000.
    for (int a = 0; a < 10 && made < 1000; ++a) {
        auto* ga = engine::GameObject::Create("a");
        ga->transform()->SetParent(root->transform());
        ++made;
        for (int b = 0; b < 10 && made < 1000; ++b) {
            auto* gb = engine::GameObject::Create("b");
            gb->transform()->SetParent(ga->transform());
            gb->AddComponent<Handler>();
            ++made;
            for (int c = 0; c < 9 && made < 1000; ++c) {
                auto* gc = engine::GameObject::Create("c");
                gc->transform()->SetParent(gb->transform());
                // Leaves 0, 3 and 6 listen, which with the group itself makes four handlers a
                // group, 396 in the whole tree.
                if (c % 3 == 0) gc->AddComponent<Handler>();
                ++made;
            }
        }
    }
    engine::MessageId id("OnHit");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            root->BroadcastMessage(id, 1.0f, engine::SendMessageOptions::DontRequireReceiver));
    state.counters["objects"] = made;
}
BENCHMARK(BM_BroadcastThousandObjects);

void BM_FrameOfThousandUpdatingComponents(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("m")->AddComponent<Mover>();
    // The first frame runs before the allocation count is read, keeping one-time work on the new
    // components out of allocs_per_frame.
    e.Frame();
    uint64_t allocs0 = engine::AllocCounter::Count();
    int64_t frames = 0;
    for (auto _ : state) {
        e.Frame();
        ++frames;
    }
    if (engine::AllocCounter::Installed() && frames > 0)
        state.counters["allocs_per_frame"] =
            static_cast<double>(engine::AllocCounter::Count() - allocs0) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameOfThousandUpdatingComponents);

}  // namespace

int main(int argc, char** argv) {
    // Set before any benchmark runs, to keep lesser log lines out of the results.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A steady frame of the loop itself allocates nothing: counted through the address sanitizer's
// allocation hook (the test build), skipped in builds without it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "support/EngineFixture.h"

#if defined(__SANITIZE_ADDRESS__)
// Set only when the compiler announces the address sanitizer through this macro. It decides
// whether the hooks are compiled and whether the two tests measure or skip.
#define LS_HAVE_ALLOC_HOOK 1
// Declared by hand, with C linkage so the name matches the sanitizer runtime's. It returns 0 when
// the hooks could not be installed, which the tests treat as a failure.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// Opens and closes the measured stretch. The hook stays installed after a test, so allocations
// outside the stretch are filtered out here. Both globals are atomic because the hook runs on
// whichever thread allocates.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};

#ifdef LS_HAVE_ALLOC_HOOK
// Runs inside the allocator, so it must not allocate, or it would call itself again. Relaxed order
// is enough, since only the total matters.
void OnMalloc(const volatile void*, size_t) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
}
// Frees are not counted; this only fills the second slot of the hook pair.
void OnFree(const volatile void*) {}
#endif

// A component with work in each update phase, plus two endless routines, so that steady frames
// exercise the callbacks and the coroutine waits.
class Busy : public engine::Behaviour {
public:
    float sum = 0;
    bool flag = false;
    void Update() override { sum += engine::Time::DeltaTime(); }
    void FixedUpdate() override { sum += 1; }
    void LateUpdate() override { sum -= 1; }
    // Goes round four kinds of wait without ever ending, so the cost of re-queuing a routine is
    // measured rather than that of starting one.
    engine::Routine Waits() {
        for (;;) {
            co_await engine::NextFrame();
            co_await engine::WaitForSeconds(0.05f);
            co_await engine::WaitForFixedUpdate();
            co_await engine::EndOfFrame();
        }
    }
    // Nothing sets the flag, so this routine stays parked on its first wait with the condition
    // still unmet.
    engine::Routine Polls() {
        for (;;) co_await engine::WaitUntil([this] { return flag; });
    }
};

// Unlike the routines of Busy, this one ends by itself, so every start needs a new coroutine. Its
// only caller is compiled out without the hook, hence the attribute.
[[maybe_unused]] engine::Routine Blink(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    co_await engine::NextFrame();
}

using FrameAllocation = testsupport::EngineTest;

// What a race does again and again (a countdown at each revive offer, a police car's lights, the HUD
// made modal under a panel, a log line at a stage change): after the first time, nothing is allocated.
TEST_F(FrameAllocation, RepeatedRaceEventsAllocateNothingAfterTheFirst) {
#ifndef LS_HAVE_ALLOC_HOOK
    GTEST_SKIP() << "needs the address sanitizer's allocation hook";
#else
    // Being static, the installation happens once even if the test is repeated in the same
    // process.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Busy>();
    auto* lights = engine::GameObject::Create("lights");
    lights->AddComponent<engine::ParticleSystem>()->main().maxParticles = 50;
    for (int i = 0; i < 3; ++i) {
        auto* lens = engine::GameObject::Create("lens");
        lens->transform()->SetParent(lights->transform());
        lens->AddComponent<engine::ParticleSystem>()->main().maxParticles = 50;
    }
    auto* hud = engine::GameObject::Create("hud");
    auto* group = hud->AddComponent<engine::ui::CanvasGroup>();
    for (int i = 0; i < 4; ++i) {
        auto* button = engine::GameObject::Create("button");
        button->transform()->SetParent(hud->transform());
        button->AddComponent<engine::ui::Button>();
    }
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The lambdas hold references to the locals above, so they are valid only within this test
    // body.
    const std::vector<Case> cases = {
        {"a routine started and run to its end",
         [&] {
             owner->StartCoroutine(Blink(0.05f), "ReviveCountdown");
             Frames(6);
         }},
        {"a particle system and its children played, stopped, cleared and asked",
         [&] {
             auto* ps = lights->GetComponent<engine::ParticleSystem>();
             ps->Play();
             Frames(2);
             ps->Stop();
             static_cast<void>(ps->IsAlive());
             ps->Clear();
             Frames(1);
         }},
        {"a canvas group made interactable and not",
         [&] {
             // Ends in the state it began in, so each repeat makes both changes again.
             group->SetInteractable(false);
             group->SetInteractable(true);
         }},
        {"a formatted log line",
         [&] {
             engine::Log::SetConsoleEnabled(false);
             // The name goes in as a string_view, so the call itself builds no std::string that
             // might allocate.
             engine::Log::Infof("Loaded Last Block ", std::string_view("WORLD1_B"), " at ", 1234.5f);
             engine::Log::SetConsoleEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        c.run();  // the first time may make room
        // Lets work left over from the first run settle before counting starts.
        Frames(2);
        g_allocs = 0;
        g_counting = true;
        for (int i = 0; i < 5; ++i) c.run();
        // Counting stops before the check, because a failing expectation allocates for its own
        // message. One allocation in any of the five runs is enough to fail.
        g_counting = false;
        EXPECT_EQ(g_allocs.load(), 0) << c.what;
    }
#endif
}

TEST_F(FrameAllocation, SteadyFramesAllocateNothing) {
#ifndef LS_HAVE_ALLOC_HOOK
    GTEST_SKIP() << "needs the address sanitizer's allocation hook";
#else
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("Here", [](engine::Scene&) {});
    engine::SceneManager::Register("Later", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Here");
    for (int i = 0; i < 20; ++i) {
        auto* go = engine::GameObject::Create("busy");
        auto* b = go->AddComponent<Busy>();
        b->StartCoroutine(b->Waits());
        b->StartCoroutine(b->Polls());
        auto* child = engine::GameObject::Create("child");
        child->transform()->SetParent(go->transform());
    }
    // What a race keeps pending: effects that destroy themselves later, a load waiting for activation.
    auto* effect = engine::GameObject::Create("effect");
    // The delay is far longer than the 90 frames run below, so the destruction stays pending
    // throughout.
    engine::Object::Destroy(effect, 1000.0f);
    auto op = engine::SceneManager::LoadSceneAsync("Later");
    // Holding back activation keeps the load unfinished; the IsDone check at the end confirms it
    // was still pending while frames were counted.
    op->SetAllowSceneActivation(false);
    Frames(30);  // warm up: queues and lists reach their size
    g_allocs = 0;
    g_counting = true;
    Frames(60);
    g_counting = false;
    EXPECT_EQ(g_allocs.load(), 0) << "allocations in 60 steady frames";
    EXPECT_FALSE(op->IsDone());
    engine::SceneManager::ClearRegistry();
#endif
}

}  // namespace

// A steady frame of the loop itself allocates nothing: counted through the address sanitizer's
// allocation hook (the test build), skipped in builds without it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define LS_HAVE_ALLOC_HOOK 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};

#ifdef LS_HAVE_ALLOC_HOOK
void OnMalloc(const volatile void*, size_t) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
}
void OnFree(const volatile void*) {}
#endif

class Busy : public engine::Behaviour {
public:
    float sum = 0;
    bool flag = false;
    void Update() override { sum += engine::Time::DeltaTime(); }
    void FixedUpdate() override { sum += 1; }
    void LateUpdate() override { sum -= 1; }
    engine::Routine Waits() {
        for (;;) {
            co_await engine::NextFrame();
            co_await engine::WaitForSeconds(0.05f);
            co_await engine::WaitForFixedUpdate();
            co_await engine::EndOfFrame();
        }
    }
    engine::Routine Polls() {
        for (;;) co_await engine::WaitUntil([this] { return flag; });
    }
};

using FrameAllocation = testsupport::EngineTest;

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
    engine::Object::Destroy(effect, 1000.0f);
    auto op = engine::SceneManager::LoadSceneAsync("Later");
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

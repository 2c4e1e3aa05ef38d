// Lifecycle callbacks that destroy, deactivate, re-parent or build objects while the engine is in the
// middle of delivering them. Run under AddressSanitizer: a freed object touched by the engine fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Prefab.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> g_log;

// A component whose hooks run whatever the test puts in them.
class Hooks : public engine::Behaviour {
public:
    std::string tag = "h";
    std::function<void(Hooks&)> onAwake, onEnable, onStart, onDisable, onDestroy;
    int awakes = 0, enables = 0, starts = 0, disables = 0, destroys = 0;
    void Awake() override {
        ++awakes;
        g_log.push_back(tag + ":Awake");
        if (onAwake) onAwake(*this);
        g_log.push_back(tag + ":Awake-end");
    }
    void OnEnable() override {
        ++enables;
        g_log.push_back(tag + ":OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        ++starts;
        if (onStart) onStart(*this);
    }
    void OnDisable() override {
        ++disables;
        g_log.push_back(tag + ":OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        ++destroys;
        if (onDestroy) onDestroy(*this);
    }
    engine::Routine Forever() {
        for (;;) {
            co_await engine::NextFrame();
            g_log.push_back(tag + ":tick");
        }
    }
};

class Leaver : public engine::Behaviour {
    LS_DECLARE_MESSAGES(Leaver)
    int left = 0;
    void Leave() {
        engine::SceneManager::LoadScene("Next");
        ++left;  // still our memory
    }
    engine::Routine LeaveNow() {
        engine::SceneManager::LoadScene("Next");
        ++left;
        co_await engine::NextFrame();
    }
};

class Reentrancy : public testsupport::EngineTest {
protected:
    engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

// OnDestroy of a child moves, adopts or destroys things around the dying tree. Whatever it does, no
// surviving transform may point at a freed one (ASan reports it when the survivor is used afterwards).
TEST_F(Reentrancy, OnDestroyInsideADyingTreeLeavesNoDanglingTransform) {
    struct Case {
        const char* what;
    } cases[] = {
        {"move sibling away"}, {"adopt into dying parent"}, {"move itself away"}, {"destroy parent again"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string what = c.what;
        auto* parent = Make("parent");
        auto* a = Make("a", parent);
        auto* b = Make("b", parent);
        auto* safe = Make("safe");
        engine::Ref<engine::GameObject> bRef(b);
        auto* h = a->AddComponent<Hooks>();
        parent->AddComponent<Hooks>();
        engine::GameObject* orphan = nullptr;
        h->onDestroy = [&](Hooks& self) {
            if (what == "move sibling away") b->transform()->SetParent(safe->transform());
            if (what == "adopt into dying parent") {
                orphan = Make("orphan");
                orphan->transform()->SetParent(parent->transform());
            }
            if (what == "move itself away") self.transform()->SetParent(safe->transform());
            if (what == "destroy parent again") engine::Object::DestroyImmediate(parent);
        };
        engine::LogCapture log;
        engine::Object::Destroy(parent);
        Frames(2);
        if (what == "move sibling away") {
            ASSERT_TRUE(bRef) << "a child moved out of the dying tree survives";
            EXPECT_EQ(safe->transform()->ChildCount(), 1);
        } else {
            EXPECT_FALSE(bRef);
            EXPECT_EQ(safe->transform()->ChildCount(), 0);
        }
        if (orphan) {
            EXPECT_EQ(orphan->transform()->Parent(), nullptr);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "being destroyed"));
        }
        for (engine::Transform* t : safe->transform()->Children()) EXPECT_EQ(t->gameObject()->Name(), "b");
        engine::Object::Destroy(safe);
        if (orphan) engine::Object::Destroy(orphan);
        Frames(1);
    }
}

TEST_F(Reentrancy, OnDestroyRunsOnceWhenItDestroysItsOwnObject) {
    struct Case {
        const char* what;
        bool immediate;
        bool componentFirst;
    } cases[] = {{"object, immediate", true, false},
                 {"object, deferred", false, false},
                 {"component, immediate", true, true},
                 {"component, deferred", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* go = Make("self");
        auto* child = Make("child", go);
        auto* h = go->AddComponent<Hooks>();
        auto* ch = child->AddComponent<Hooks>();
        int destroys = 0, childDestroys = 0;
        h->onDestroy = [&](Hooks& self) {
            ++destroys;
            if (c.immediate)
                engine::Object::DestroyImmediate(self.gameObject());
            else
                engine::Object::Destroy(self.gameObject());
        };
        ch->onDestroy = [&](Hooks&) {
            ++childDestroys;
            engine::Object::DestroyImmediate(go);
        };
        engine::Ref<engine::GameObject> ref(go);
        if (c.componentFirst)
            engine::Object::Destroy(h);
        else
            engine::Object::Destroy(go);
        Frames(3);
        EXPECT_FALSE(ref);
        EXPECT_EQ(destroys, 1);
        EXPECT_EQ(childDestroys, 1);
    }
}

// A routine started from OnDestroy ran its first step; its owner is freed at the end of the frame. The
// engine must not read the freed owner later (deactivating another object walks the routine list).
TEST_F(Reentrancy, RoutineStartedFromOnDestroyDiesWithItsOwner) {
    g_log.clear();
    auto* go = Make("dying");
    auto* other = Make("other");
    auto* h = go->AddComponent<Hooks>();
    h->tag = "dying";
    h->onDestroy = [](Hooks& self) { self.StartCoroutine(self.Forever()); };
    engine::Object::Destroy(go);
    Frames(1);
    other->SetActive(false);
    other->SetActive(true);
    Frames(3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "dying:tick"), 0);
}

// A message handler (or a routine's first step) outside the frame loads a scene that destroys its own
// object: the engine must keep the object's memory until the handler has returned.
TEST_F(Reentrancy, LoadSceneFromAHandlerOutsideTheFrameKeepsTheCallerAlive) {
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("First", [](engine::Scene&) {
        auto* a = engine::GameObject::Create("Leaver");
        a->AddComponent<Leaver>();
        a->AddComponent<Leaver>();
    });
    engine::SceneManager::Register("Next", [](engine::Scene&) { engine::GameObject::Create("NextObj"); });
    for (bool fromRoutine : {false, true}) {
        SCOPED_TRACE(fromRoutine ? "routine" : "message");
        engine::SceneManager::LoadScene("First");
        auto* go = engine::GameObject::Find("Leaver");
        ASSERT_NE(go, nullptr);
        engine::Ref<engine::GameObject> ref(go);
        if (fromRoutine) {
            auto* l = go->GetComponent<Leaver>();
            l->StartCoroutine(l->LeaveNow());
        } else {
            EXPECT_EQ(go->SendMessage("Leave"), 1)
                << "the first handler's load deactivates nothing, but destroys";
        }
        EXPECT_FALSE(ref);
        EXPECT_NE(engine::GameObject::Find("NextObj"), nullptr);
        Frames(2);
    }
    engine::SceneManager::ClearRegistry();
}

// Instantiate inside Awake of an object under construction builds and wakes the new object before
// Awake returns; the caller's OnEnable comes after its own Awake, never in the middle of it.
TEST_F(Reentrancy, InstantiateInsideAwakeOfAPrefabKeepsAwakeBeforeOnEnable) {
    g_log.clear();
    engine::Prefab inner("Inner",
                         [](engine::GameObject& root) { root.AddComponent<Hooks>()->tag = "inner"; });
    engine::Prefab outer("Outer", [&inner](engine::GameObject& root) {
        auto* h = root.AddComponent<Hooks>();
        h->tag = "outer";
        h->onAwake = [&inner](Hooks& self) { engine::Instantiate(inner, self.transform()); };
        root.AddComponent<Hooks>()->tag = "second";
    });
    engine::Instantiate(outer);
    std::vector<std::string> expected{"outer:Awake",    "inner:Awake",      "inner:Awake-end",
                                      "inner:OnEnable", "outer:Awake-end",  "outer:OnEnable",
                                      "second:Awake",   "second:Awake-end", "second:OnEnable"};
    EXPECT_EQ(g_log, expected);
}

// Activation that a callback reverses half-way: no object may end up active under an inactive parent,
// and every OnEnable is matched by one OnDisable.
TEST_F(Reentrancy, ActivationReversedByACallbackStaysConsistent) {
    struct Case {
        const char* what;
        bool activate;  // the outer change: activate (child 0's OnEnable deactivates) or deactivate
    } cases[] = {{"OnEnable of the first child deactivates the parent", true},
                 {"OnDisable of the first child reactivates the parent", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = Make("parent");
        auto* c0 = Make("c0", parent);
        auto* c1 = Make("c1", parent);
        auto* h0 = c0->AddComponent<Hooks>();
        auto* h1 = c1->AddComponent<Hooks>();
        bool once = true;
        if (c.activate) {
            parent->SetActive(false);
            h0->onEnable = [&](Hooks&) {
                if (std::exchange(once, false)) parent->SetActive(false);
            };
            parent->SetActive(true);
        } else {
            h0->onDisable = [&](Hooks&) {
                if (std::exchange(once, false)) parent->SetActive(true);
            };
            parent->SetActive(false);
        }
        bool parentActive = parent->ActiveInHierarchy();
        EXPECT_EQ(c0->ActiveInHierarchy(), parentActive);
        EXPECT_EQ(c1->ActiveInHierarchy(), parentActive);
        Frames(1);
        parent->SetActive(false);
        Frames(1);
        for (Hooks* h : {h0, h1}) EXPECT_EQ(h->enables, h->disables) << h->gameObject()->Name();
        engine::Object::Destroy(parent);
        Frames(1);
    }
}

// A pooled object switched off and on again, in the same frame or across frames: Start once, OnEnable
// and OnDisable in pairs, no update while off.
TEST_F(Reentrancy, PooledObjectStartsOnceAndBalancesEnableDisable) {
    struct Case {
        const char* what;
        int framesBetween;
    } cases[] = {
        {"off and on in the same frame", 0}, {"one frame off", 1}, {"off before its first frame", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        auto* go = Make("pooled");
        auto* h = go->AddComponent<Hooks>();
        h->StartCoroutine(h->Forever());
        if (c.framesBetween >= 0) Frames(1);
        for (int round = 0; round < 5; ++round) {
            go->SetActive(false);
            Frames(std::max(0, c.framesBetween));
            go->SetActive(true);
            Frames(1);
        }
        EXPECT_EQ(h->starts, 1);
        EXPECT_EQ(h->awakes, 1);
        EXPECT_EQ(h->enables, 6);
        EXPECT_EQ(h->disables, 5);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "h:tick"), c.framesBetween >= 0 ? 1 : 0)
            << "the routine stopped with the first deactivation";
        engine::Object::DestroyImmediate(go);  // memory stays until the end of the next frame
        EXPECT_EQ(h->enables, h->disables) << "destroying an enabled object disables it first";
        Frames(1);
    }
}

// Two asynchronous loads requested one after the other: the second waits for the first; each scene is
// built once, in order, on different frames.
TEST_F(Reentrancy, AsyncLoadsRequestedTwiceRunOneAfterTheOther) {
    std::vector<std::string> built;
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("Menu", [&](engine::Scene&) { built.push_back("Menu"); });
    engine::SceneManager::Register("Race", [&](engine::Scene&) { built.push_back("Race"); });
    engine::SceneManager::LoadScene("Menu");
    built.clear();
    auto first = engine::SceneManager::LoadSceneAsync("Race");
    auto second = engine::SceneManager::LoadSceneAsync("Menu");
    int guard = 0;
    while (!first->IsDone() && guard++ < 20) Frames(1);
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
    EXPECT_EQ(built, (std::vector<std::string>{"Race"}));
    EXPECT_LT(second->Progress(), 0.9f);
    while (!second->IsDone() && guard++ < 40) Frames(1);
    EXPECT_EQ(built, (std::vector<std::string>{"Race", "Menu"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Menu");
    engine::SceneManager::ClearRegistry();
}

LS_DEFINE_MESSAGES(Leaver, engine::Behaviour) {
    t.On("Leave", &Leaver::Leave);
}

}  // namespace

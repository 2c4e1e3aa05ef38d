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
    } cases[] = {{"move sibling away"}, {"adopt into dying parent"}, {"move itself away"}, {"destroy parent again"}};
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

LS_DEFINE_MESSAGES(Leaver, engine::Behaviour) { t.On("Leave", &Leaver::Leave); }

}  // namespace

/*
 * Pins down when components get their callbacks, when destroyed objects disappear, and how
 * prefabs, lookups, scene loads and reparenting behave. Probe components append each callback to
 * one global log; a test changes objects, advances the engine with Frames, and compares the log
 * with the exact sequence expected. Some effects are checked straight after a call and others only
 * after a frame, and that difference is part of what is tested. The log outlives a single test, so
 * tests that read it clear it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> g_log;

// The tag is read when a callback runs, so an entry shows the value the field had at that moment.
// Of the overrides, Update, FixedUpdate and LateUpdate are the ones that count in Hooks().
class Probe : public engine::Behaviour {
public:
    std::string tag = "p";
    void Awake() override { g_log.push_back(tag + ":Awake"); }
    void OnEnable() override { g_log.push_back(tag + ":OnEnable"); }
    void Start() override { g_log.push_back(tag + ":Start"); }
    void Update() override { g_log.push_back(tag + ":Update"); }
    void FixedUpdate() override { g_log.push_back(tag + ":FixedUpdate"); }
    void LateUpdate() override { g_log.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ":OnDestroy"); }
};

// Counts only; overrides no update hook, so the engine never lists it.
class Quiet : public engine::Behaviour {};

// Marks the end of each frame from a coroutine. It waits before it logs, so starting it in Start
// adds nothing at once, and the first entry comes at the end of that same frame.
class EndOfFrameProbe : public engine::Behaviour {
public:
    void Start() override { StartCoroutine(Run()); }
    engine::Routine Run() {
        for (;;) {
            co_await engine::EndOfFrame();
            g_log.push_back("EndOfFrame");
        }
    }
};

using Lifecycle = testsupport::EngineTest;

// Awake and OnEnable run inside AddComponent, while Start waits for the next frame. That is why
// the log is checked and cleared before any frame runs.
TEST_F(Lifecycle, FirstFrameRunsInTheDocumentedOrder) {
    g_log.clear();
    auto* go = engine::GameObject::Create("obj");
    go->AddComponent<Probe>();
    go->AddComponent<EndOfFrameProbe>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    g_log.clear();
    // 1/60 s frames with 0.02 s fixed steps: the first frame has no fixed step, the second has one.
    Frames(2);
    std::vector<std::string> expected{"p:Start",       "p:Update", "p:LateUpdate", "EndOfFrame",
                                      "p:FixedUpdate", "p:Update", "p:LateUpdate", "EndOfFrame"};
    EXPECT_EQ(g_log, expected);
    g_log.clear();
    engine::Object::Destroy(go);
    EXPECT_TRUE(g_log.empty()) << "destruction is deferred to the end of the frame";
    Frames(1);
    // The object lives until the frame ends, so entries from its last updates may come first and
    // only the final two are compared. The size check also keeps size() - 2 from wrapping round.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[g_log.size() - 2], "p:OnDisable");
    EXPECT_EQ(g_log.back(), "p:OnDestroy");
}

TEST_F(Lifecycle, InactiveObjectsGetNoCallbacksUntilActivated) {
    g_log.clear();
    auto* parent = engine::GameObject::Create("parent");
    // The parent is inactive and the child attached to it before the Probe is added. On an active
    // object, AddComponent would have run Awake at once.
    parent->SetActive(false);
    auto* child = engine::GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* p = child->AddComponent<Probe>();
    Frames(3);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(p->Awoken());
    // Activating the parent reaches the child within the call: Awake and OnEnable are logged
    // before any frame, and only Start is left for the next one.
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    g_log.clear();
    // This is the fourth frame: 4/60 s is 0.0667 s, or three fixed steps of 0.02 s, against two
    // after three frames. So exactly one FixedUpdate falls in it.
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:OnDisable"}));
    g_log.clear();
    Frames(2);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesAndStartWaitsForEnable) {
    g_log.clear();
    auto* go = engine::GameObject::Create("obj");
    auto* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable entries made so far, leaving only what the disabled
    // component does during frames.
    g_log.clear();
    Frames(2);
    EXPECT_TRUE(g_log.empty());
    p->SetEnabled(true);
    Frames(1);
    // The third frame holds a fixed step: Start still comes first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:OnEnable", "p:Start", "p:FixedUpdate", "p:Update",
                                               "p:LateUpdate"}));
}

// Hooks() is a bit mask of the update callbacks a type overrides. Probe also overrides Awake,
// Start and others, yet its mask holds just the three update bits.
TEST_F(Lifecycle, ComponentsWithoutUpdateHooksAreNotListed) {
    auto* go = engine::GameObject::Create("obj");
    auto* q = go->AddComponent<Quiet>();
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(q->Hooks(), 0u);
    EXPECT_EQ(p->Hooks(),
              engine::Component::kUpdate | engine::Component::kFixedUpdate | engine::Component::kLateUpdate);
}

// A Ref turns false once its object is gone, whether it was destroyed directly, as a child or as a
// component. The raw pointers get no such notice, so after the frame only the Refs and Find are
// used.
TEST_F(Lifecycle, DestroyedReferencesReadNull) {
    auto* go = engine::GameObject::Create("obj");
    auto* child = engine::GameObject::Create("child");
    child->transform()->SetParent(go->transform());
    engine::Ref<engine::GameObject> ref(go), childRef(child);
    engine::Ref<Probe> comp(go->AddComponent<Probe>());
    engine::Object::Destroy(go);
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(comp);
    EXPECT_EQ(engine::GameObject::Find("obj"), nullptr);
}

// Only the component is destroyed, so the raw pointer go stays valid and can be used after the
// frame.
TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
    auto* go = engine::GameObject::Create("obj");
    engine::Ref<Probe> p(go->AddComponent<Probe>());
    engine::Object::Destroy(p.get());
    Frames(1);
    EXPECT_FALSE(p);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("obj"), go);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
    auto* go = engine::GameObject::Create("obj");
    engine::Ref<engine::GameObject> ref(go);
    engine::Object::Destroy(go, 0.5f);
    Frames(25);  // 0.4167 s
    EXPECT_TRUE(ref);
    // 31 frames make 0.5167 s, just past the delay. Stopping at 30 would land on 0.5 s itself,
    // where rounding could decide the result.
    Frames(6);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, PrefabAuthoredValuesAreSetBeforeAwake) {
    g_log.clear();
    // The builder sets each tag after AddComponent has returned. Instantiate must therefore hold
    // back Awake until the builder is done, or the log would show the default tag "p".
    engine::Prefab prefab("Thing", [](engine::GameObject& root) {
        auto* p = root.AddComponent<Probe>();
        p->tag = "authored";
        auto* child = engine::GameObject::Create("Child");
        child->transform()->SetParent(root.transform(), false);
        child->AddComponent<Probe>()->tag = "child";
    });
    auto* parent = engine::GameObject::Create("parent");
    engine::GameObject* copy = engine::Instantiate(prefab, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Thing(Clone)");
    EXPECT_EQ(copy->transform()->Parent(), parent->transform());
    // No frame has run, so all four callbacks came from within Instantiate. The root gets both of
    // its callbacks before the child gets any.
    EXPECT_EQ(g_log, (std::vector<std::string>{"authored:Awake", "authored:OnEnable", "child:Awake",
                                               "child:OnEnable"}));
}

TEST_F(Lifecycle, FindsByNameTagAndType) {
    auto* a = engine::GameObject::Create("A");
    a->SetTag("Player");
    auto* b = engine::GameObject::Create("B");
    b->SetTag("Player");
    auto* hidden = engine::GameObject::Create("Hidden");
    hidden->SetTag("Player");
    hidden->AddComponent<Probe>();
    hidden->SetActive(false);
    b->AddComponent<Probe>();
    EXPECT_EQ(engine::GameObject::Find("B"), b);
    EXPECT_EQ(engine::GameObject::Find("Hidden"), nullptr);
    // Both a and b match, and the one created first is returned.
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(engine::FindObjectOfType<Probe>()->gameObject(), b);
    // The argument lets inactive objects count, so both Probes match. The one on b is still
    // returned, although the hidden object was given its Probe earlier.
    EXPECT_EQ(engine::FindObjectOfType<Probe>(true)->gameObject(), b);
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(true).size(), 2u);
    a->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_TRUE(a->ActiveSelf());
    // The search includes the object it starts from: the only Probe under hidden is its own, and
    // it is passed over while inactive unless asked for.
    EXPECT_EQ(hidden->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(hidden->GetComponentInChildren<Probe>(true), nullptr);
}

TEST_F(Lifecycle, ScenesReplaceTheirObjectsButKeepPersistentOnes) {
    // Build indices follow the order of registration, so the registry must be empty first for
    // "Second" to get index 1, which is loaded by number below.
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register("First", [](engine::Scene&) { engine::GameObject::Create("FirstObj"); });
    engine::SceneManager::Register("Second", [](engine::Scene&) { engine::GameObject::Create("SecondObj"); });
    engine::SceneManager::LoadScene("First");
    auto* keeper = engine::GameObject::Create("Keeper");
    engine::DontDestroyOnLoad(keeper);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "First");
    // A plain LoadScene takes effect within the call: the old objects are gone and the new ones
    // present without a frame in between.
    engine::SceneManager::LoadScene(1);
    EXPECT_EQ(engine::GameObject::Find("FirstObj"), nullptr);
    EXPECT_NE(engine::GameObject::Find("SecondObj"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->BuildIndex(), 1);

    // Asynchronous loading holds at 0.9 until activation is allowed.
    auto op = engine::SceneManager::LoadSceneAsync("First");
    op->SetAllowSceneActivation(false);
    Frames(10);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    // While activation is held back the old scene stays in place, and the swap happens in the
    // frame after it is allowed.
    EXPECT_NE(engine::GameObject::Find("SecondObj"), nullptr);
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(engine::GameObject::Find("FirstObj"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("SecondObj"), nullptr);
    engine::SceneManager::ClearRegistry();

    // The registry is empty here, so the name is unknown. The load is expected to log an error
    // that quotes it.
    engine::LogCapture log;
    engine::SceneManager::LoadScene("Nowhere");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Nowhere'"));
}

// SetParent with true keeps the world pose and works out a new local one; with false it keeps the
// local pose and lets the world one change.
TEST_F(Lifecycle, TransformHierarchyKeepsWorldPoseOnReparent) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetRotation(engine::Quat::AngleAxis(90, engine::Vec3::Up()));
    b->transform()->SetPosition({10, 0, 5});
    b->transform()->SetParent(a->transform(), true);
    engine::Vec3 p = b->transform()->Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // Forward of the parent is world +x after a 90 degree turn about up; the child sits 5 to its left.
    engine::Vec3 f = a->transform()->Forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    engine::Vec3 lp = b->transform()->LocalPosition();
    EXPECT_NEAR(lp.x, -5, 1e-4);
    // The local offset of -5 along the parent's x axis points to world +z, so moving the parent to
    // the origin carries the child to (0, 0, 5).
    a->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(b->transform()->Position().z, 5, 1e-4);
    EXPECT_NEAR(b->transform()->Position().x, 0, 1e-4);
    // Keeping the local pose makes the local (-5, 0, 0) the world position. With true the child
    // would have stayed at (0, 0, 5).
    b->transform()->SetParent(nullptr, false);
    EXPECT_NEAR(b->transform()->Position().x, -5, 1e-4);
    EXPECT_EQ(a->transform()->ChildCount(), 0);
}

}  // namespace

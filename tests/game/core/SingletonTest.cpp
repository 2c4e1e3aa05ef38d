/*
 * Follows one-per-run components through their life: made on first request, found when a scene
 * already holds one, and refused once destroyed on their own. Going away with a replaced scene
 * does not count as such an end, and a new engine clears the refusal. Instance may create the
 * component, whereas ExistingInstance only looks, so the tests use the latter wherever creation
 * would hide the result.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/TimeManager.h"
#include "support/EngineFixture.h"

namespace game {
// A one-per-run component for these tests only.
class RunCounter : public Singleton<RunCounter> {
public:
    // Counts Awake calls, so a test can tell one initialisation from a repeated one.
    int awakes = 0;
    void Awake() override { ++awakes; }
};
}  // namespace game

namespace {

using Singletons = testsupport::EngineTest;
using game::RunCounter;

TEST_F(Singletons, InstanceMakesOneSurvivingObjectNamedAfterTheType) {
    RunCounter* a = RunCounter::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->Name(), "(singleton) RunCounter");
    EXPECT_EQ(a->gameObject()->GetScene(), engine::SceneManager::PersistentScene());
    EXPECT_EQ(a->awakes, 1);
    EXPECT_EQ(RunCounter::Instance(), a);
    // Counted after two Instance calls, so a second object made by the repeated request would show
    // up here.
    EXPECT_EQ(engine::FindObjectsOfType<RunCounter>().size(), 1u);
    EXPECT_EQ(game::TypeNameOf<game::TimeManager>(), "TimeManager");
}

TEST_F(Singletons, InstanceFindsAComponentAlreadyInTheScene) {
    auto* go = engine::GameObject::Create("Authored");
    RunCounter* placed = go->AddComponent<RunCounter>();
    EXPECT_EQ(RunCounter::ExistingInstance(), placed);
    EXPECT_EQ(RunCounter::Instance(), placed);
    // No object with the generated name may exist, which shows that the placed component was
    // adopted and nothing was created beside it.
    EXPECT_EQ(engine::GameObject::Find("(singleton) RunCounter"), nullptr);
}

TEST_F(Singletons, ExistingInstanceNeverMakesOne) {
    EXPECT_EQ(RunCounter::ExistingInstance(), nullptr);
    // Searches the scene as well, since a null result alone would not prove that nothing was made.
    EXPECT_EQ(engine::FindObjectOfType<RunCounter>(), nullptr);
}

TEST_F(Singletons, AfterDestructionItWarnsAndIsNeverMadeAgainInThisRun) {
    RunCounter* a = RunCounter::Instance();
    engine::Object::Destroy(a->gameObject());
    // Destroy is given a frame to take effect before the instance is asked for again.
    Frames(1);
    engine::LogCapture log;
    EXPECT_EQ(RunCounter::Instance(), nullptr);
    EXPECT_EQ(RunCounter::Instance(), nullptr);
    // Each refused request warns, so two calls give two warnings.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[Singleton] Instance 'RunCounter' already destroyed on application quit. Won't "
                             "create again - returning null."));
    EXPECT_EQ(engine::FindObjectOfType<RunCounter>(), nullptr);
    EXPECT_TRUE(RunCounter::ApplicationIsQuitting());
}

TEST_F(Singletons, OneThatGoesWithItsSceneIsFoundAgainInTheSceneThatReplacesIt) {
    // The game's scene is built again when a player comes back from another scene: its own one-per-run
    // components must answer again, not be "destroyed on application quit".
    engine::SceneManager::ClearRegistry();
    // Both scenes build the same object, so only the scene's name and the pointer can tell the
    // second counter from the first.
    for (const char* name : {"First", "Again"})
        engine::SceneManager::Register(
            name, [](engine::Scene&) { engine::GameObject::Create("Counter")->AddComponent<RunCounter>(); });
    engine::SceneManager::LoadScene("First");
    Frames(1);
    RunCounter* first = RunCounter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->Name(), "Counter");
    engine::SceneManager::LoadScene("Again");
    Frames(1);
    // The first counter went with its scene, so the type must still be available for the run.
    EXPECT_FALSE(RunCounter::ApplicationIsQuitting());
    RunCounter* again = RunCounter::ExistingInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->gameObject()->GetScene()->Name(), "Again");
    // Destroyed on its own, it ends the type for the run as before.
    engine::Object::Destroy(again->gameObject());
    Frames(1);
    EXPECT_TRUE(RunCounter::ApplicationIsQuitting());
    // Registered scenes are kept class-wide, so they are cleared again for the tests that follow.
    engine::SceneManager::ClearRegistry();
}

TEST_F(Singletons, ClassWideStateStartsOverWithEachEngine) {
    engine::Object::DestroyImmediate(RunCounter::Instance());
    EXPECT_EQ(RunCounter::ExistingInstance(), nullptr);
    // The old engine is released before the new one is built. Assigning make_unique directly would
    // construct the second while the first still existed.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    EXPECT_FALSE(RunCounter::ApplicationIsQuitting());
    RunCounter* fresh = RunCounter::Instance();
    ASSERT_NE(fresh, nullptr);
    // The count is 1 because this is a new component whose own Awake ran once.
    EXPECT_EQ(fresh->awakes, 1);
}

}  // namespace

namespace game {
// Overrides OnDestroy and forgets the base: the destruction of the handed-out instance still counts.
class ForgetfulSingleton : public Singleton<ForgetfulSingleton> {
public:
    void OnDestroy() override {}
};
}  // namespace game

namespace {
TEST_F(Singletons, ADestroyedInstanceCountsEvenWithoutTheBaseOnDestroy) {
    game::ForgetfulSingleton* a = game::ForgetfulSingleton::Instance();
    ASSERT_NE(a, nullptr);
    engine::Object::DestroyImmediate(a->gameObject());
    engine::LogCapture log;
    // The refusal must come even though the override does nothing, so it cannot depend on derived
    // classes calling the base.
    EXPECT_EQ(game::ForgetfulSingleton::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'ForgetfulSingleton' already destroyed"));
}
}  // namespace

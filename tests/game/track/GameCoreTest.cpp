/*
 * Checks that GameCore builds a world from its template, keeps the lane table in step with the
 * chosen world and reacts to pauses. The fixture installs four worlds that differ in lane count
 * and a template that counts its builds; the tests then make a core, choose a world with
 * SetCurrentWorld and build it with CreateWorld. The settings instance, GameCore::lanes and
 * GameCore_ins live outside the fixture, so the settings are replaced around each test and the
 * last test checks that the lane table goes back to its first state with the engine.
 */
#include "game/track/GameCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/Prefab.h"
#include "game/audio/SoundsMan.h"
#include "game/track/TrackController.h"
#include "support/EngineFixture.h"

namespace {

using game::GameCore;
using game::GameSetup;

// Worlds with 3, 4, 5 and 6 lanes; world 0 has three.
std::unique_ptr<GameSetup> FourWorlds() {
    auto g = std::make_unique<GameSetup>();
    for (int lanes : {3, 4, 5, 6}) {
        GameSetup::WorldInfo w;
        // Written directly, not through SetLaneCount, so lanesToBlock keeps its default flags in
        // each of these worlds.
        w.laneCount = lanes;
        g->worldInfo.push_back(w);
    }
    return g;
}

class GameCoreTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameSetup::SetInstance(FourWorlds());
        // The builder runs once for each copy made, so worldsBuilt counts worlds built, not
        // templates.
        world = std::make_shared<engine::Prefab>("TestWorld", [this](engine::GameObject&) { ++worldsBuilt; });
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Dropped at the end, so that the four worlds do not reach the next test.
        GameSetup::ResetInstance();
    }
    GameCore* MakeCore() {
        auto* go = engine::GameObject::Create("GameCore");
        // Awake waits until this scope ends, which is on return: the caller gets a core that has
        // already built world 0. Without the scope Awake would run inside AddComponent, before the
        // template is set, which is the error case tested further down.
        engine::ConstructionScope scope;  // authored values first, then Awake
        GameCore* core = go->AddComponent<GameCore>();
        core->gameWorldTemplate = world;
        return core;
    }
    engine::PrefabPtr world;
    int worldsBuilt = 0;
};

TEST_F(GameCoreTest, CreationMakesWorldZeroAndTheFirstFrameSetsUpTheApplication) {
    // Both settings start away from the values checked below, so those checks cannot pass on
    // something left over.
    engine::Application::SetTargetFrameRate(-1);
    engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
    GameCore* core = MakeCore();
    EXPECT_EQ(worldsBuilt, 1);
    engine::GameObject* w0 = engine::GameObject::Find("THISISWORLD0");
    ASSERT_NE(w0, nullptr);
    EXPECT_EQ(w0->transform()->Parent(), nullptr) << "the world is a top-level object";
    EXPECT_EQ(core->previousWorldName, "THISISWORLD0");
    // Awake builds the world but does not publish the core; the pointer is set during the first
    // frame.
    EXPECT_EQ(GameCore::GameCore_ins.get(), nullptr);
    Frames(1);
    EXPECT_EQ(GameCore::GameCore_ins.get(), core);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);

    // Both changes take effect within the call, with no frame in between.
    engine->SetApplicationPaused(true);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::SystemSetting);
    engine->SetApplicationPaused(false);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);
}

TEST_F(GameCoreTest, TheLaneTableFollowsTheChosenWorld) {
    GameCore* core = MakeCore();
    const std::vector<float> initial = {-0.74f, -0.37f, 0.0f, 0.37f, 0.74f};
    EXPECT_EQ(GameCore::lanes, initial) << "until a world is chosen, whatever world 0 has";
    EXPECT_FLOAT_EQ(core->CurrScaleValue(), 1.5f);

    struct Case {
        int world;
        std::vector<float> lanes;
        float scale;
    };
    // The outer lanes stay at -0.75 and 0.75 and the others divide the 1.5 between them evenly:
    // four lanes give steps of 1.5 / 3 = 0.5, six give 1.5 / 5 = 0.3.
    const Case cases[] = {
        {0, {-0.75f, 0.0f, 0.75f}, 1.5f},
        {1, {-0.75f, -0.25f, 0.25f, 0.75f}, 1.25f},
        {2, {-0.75f, -0.375f, 0.0f, 0.375f, 0.75f}, 1.125f},
        {3, {-0.75f, -0.45f, -0.15f, 0.15f, 0.45f, 0.75f}, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        core->SetCurrentWorld(c.world);
        EXPECT_EQ(core->CurrentWorld(), c.world);
        // The size must match before the loop, which indexes both lists by the expected length.
        ASSERT_EQ(GameCore::lanes.size(), c.lanes.size());
        for (size_t i = 0; i < c.lanes.size(); ++i) EXPECT_NEAR(GameCore::lanes[i], c.lanes[i], 1e-6);
        EXPECT_FLOAT_EQ(core->CurrScaleValue(), c.scale);
    }
}

TEST_F(GameCoreTest, WorldObjectsAreNamedAfterTheirIndex) {
    GameCore* core = MakeCore();
    core->SetCurrentWorld(2);
    engine::GameObject* w2 = core->CreateWorld(2);
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(w2->Name(), "THISISWORLD2");
    EXPECT_EQ(core->TrackObjectName(), "THISISWORLD2");
    EXPECT_EQ(engine::GameObject::Find(core->TrackObjectName()), w2);
    // MakeCore left THISISWORLD0 here; building another world moves the name on.
    EXPECT_EQ(core->previousWorldName, "THISISWORLD2");

    EXPECT_EQ(core->AskUserDir(), GameSetup::TrafficDirection::OneWay);
    core->SetAskUserDir(GameSetup::TrafficDirection::TwoWay);
    EXPECT_EQ(core->AskUserDir(), GameSetup::TrafficDirection::TwoWay);
}

TEST_F(GameCoreTest, MissingTemplateOrWorldIsReported) {
    // Capturing starts before AddComponent, because without a ConstructionScope Awake runs, and
    // complains, inside that call.
    engine::LogCapture log;
    auto* go = engine::GameObject::Create("GameCore");
    GameCore* core = go->AddComponent<GameCore>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no world template"));
    EXPECT_EQ(core->CreateWorld(1), nullptr);
    core->SetCurrentWorld(9);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "world 9 does not exist"));
    // The table had five entries before the call, so three show that it was really rebuilt from
    // world 0 and not just left alone.
    EXPECT_EQ(GameCore::lanes.size(), 3u) << "falls back to world 0";
}

TEST_F(GameCoreTest, EachWorldHandsItsMusicToTheSoundManager) {
    const auto dataDir = std::filesystem::temp_directory_path() / "ls_gamecore_music";
    // Cleared before and after the test, so that data of an earlier, interrupted run has no
    // influence.
    std::filesystem::remove_all(dataDir);
    engine::Application::SetPersistentDataPath(dataDir.string());
    engine::AudioSystem::Install(*engine, true);
    GameSetup* setup = GameSetup::Instance();
    setup->worldInfo[0].inGameMusic = "TestMusic0";
    setup->worldInfo[2].inGameMusic = "TestMusic2";
    setup->worldInfo[3].inGameMusic = "";
    for (const char* name : {"TestMusic0", "TestMusic2"})
        engine::AudioClipRegistry::Add(
            engine::AudioClip::Create(name, std::vector<float>(800, 0.1f), 1, 8000));
    auto* smObject = engine::GameObject::Create("SoundsMan");
    auto* sounds = smObject->AddComponent<game::SoundsMan>();
    // A world template whose stage controller reads the current world as it is made.
    world = std::make_shared<engine::Prefab>(
        "MusicWorld", [](engine::GameObject& root) { root.AddComponent<game::TrackController>(); });
    GameCore* core = MakeCore();
    ASSERT_NE(sounds->ingameMusic, nullptr);
    EXPECT_EQ(sounds->ingameMusic->Name(), "TestMusic0");
    // Choose first, then build: the controller reads the current world while it is being made, so
    // the other order would hand over the music of the world before.
    core->SetCurrentWorld(2);
    core->CreateWorld(2);
    ASSERT_NE(sounds->ingameMusic, nullptr);
    EXPECT_EQ(sounds->ingameMusic->Name(), "TestMusic2");
    // World 2 has just set a clip, so a null pointer here means it was taken away, not that it was
    // never set.
    core->SetCurrentWorld(3);
    core->CreateWorld(3);
    EXPECT_EQ(sounds->ingameMusic, nullptr) << "a world without music has none";
    engine::AudioClipRegistry::Clear();
    std::filesystem::remove_all(dataDir);
}

TEST_F(GameCoreTest, AfterAResumeTheSoundManagerLooksAgainAtTheMusic) {
    const auto dataDir = std::filesystem::temp_directory_path() / "ls_gamecore_resume";
    std::filesystem::remove_all(dataDir);
    engine::Application::SetPersistentDataPath(dataDir.string());
    engine::AudioSystem::Install(*engine, true);
    game::SoundsMan* sounds = nullptr;
    {
        // The menu clip and the source flag have to be in place before Awake, so they are written
        // inside the scope.
        engine::ConstructionScope scope;
        sounds = engine::GameObject::Create("SoundsMan")->AddComponent<game::SoundsMan>();
        sounds->useLevelRootToFindSources = false;
        sounds->musicMainMenu = engine::AudioClip::Create("menu", std::vector<float>(8000, 0.1f), 1, 8000);
    }
    MakeCore();
    Frames(1);  // the menu music plays
    engine::AudioSource* music = sounds->MusicSource();
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->Clip(), sounds->musicMainMenu);
    music->SetMute(true);  // as the device's own music had left it
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    // The resume only asks for the check; the mute is lifted during the next frame.
    EXPECT_TRUE(music->Mute()) << "not before the end of the frame";
    Frames(1);
    EXPECT_FALSE(music->Mute());
    std::filesystem::remove_all(dataDir);
}

TEST_F(GameCoreTest, TheLaneTableStartsOverWithEachEngine) {
    // World 0 leaves three entries, which sets the table apart from the five it must have after
    // the engine is gone.
    MakeCore()->SetCurrentWorld(0);
    EXPECT_EQ(GameCore::lanes.size(), 3u);
    engine.reset();
    EXPECT_EQ(GameCore::lanes, (std::vector<float>{-0.74f, -0.37f, 0.0f, 0.37f, 0.74f}));
}

}  // namespace

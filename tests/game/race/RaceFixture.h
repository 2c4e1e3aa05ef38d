/*
 * Builds the scene that race tests run in and keeps one chronological log of the messages its
 * objects receive. SetUp creates the objects, runs one frame and empties the log, so a test sees
 * only what it causes itself. Recorder components on different objects append to the same vector,
 * which At and Count then query. TestPages registers itself as the pages hub and keeps what the
 * race asks of it in plain fields. Drive swaps the bare car for one with physics and a driving
 * model, for tests that need real movement.
 */
#pragma once
// A race controller under a level root, a world object, a bare car tagged "Player" and a pages object,
// each with a recorder that logs the race messages it receives as "where:Message", in arrival order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/car/PlayerBackwash.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/screens/ReadyGo.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

namespace racefixture {

// Stringizing the parameter makes the logged text equal the method's name, so the two can't drift
// apart.
#define LS_RECORD(name) \
    void name() {       \
        Got(#name);     \
    }
// The argument becomes part of the entry: OnNitroActive(true) on the bare car logs
// "car:OnNitroActive(true)".
#define LS_RECORD_BOOL(name)                                  \
    void name(bool v) {                                       \
        Got(std::string(#name) + (v ? "(true)" : "(false)")); \
    }
// The value is dropped, so a test can check that the message arrived but not which distance it
// carried.
#define LS_RECORD_FLOAT(name) \
    void name(float) {        \
        Got(#name);           \
    }

class Recorder : public engine::Behaviour {
    LS_DECLARE_MESSAGES(Recorder)
public:
    std::string where;
    // Borrowed from the fixture. While it is null, Got discards messages, which covers the moment
    // between adding the component and Record filling in its fields.
    std::vector<std::string>* log = nullptr;
    void Got(const std::string& m) {
        if (log) log->push_back(where + ":" + m);
    }
    LS_RECORD(OnGameover)
    LS_RECORD(OnStartGame)
    LS_RECORD(ShiftPlayerForward)
    LS_RECORD(OnStartPlayerRun)
    LS_RECORD(OnTimeEnded)
    LS_RECORD(PlayerIsResurrected)
    LS_RECORD(OnChangeVehicleSpawnData)
    LS_RECORD(RaceStarted)
    LS_RECORD(RestoreMaxSpeed)
    LS_RECORD(OnCheckpointEnter)
    LS_RECORD(OnStartRunning)
    LS_RECORD(OnChangePlayerEffect)
    LS_RECORD_BOOL(RestartEnemiesManager)
    LS_RECORD_BOOL(OnNitroActive)
    LS_RECORD_BOOL(OnShieldActive)
    LS_RECORD_BOOL(ActivateMagnetFx)
    LS_RECORD_BOOL(ActivateBlink)
    LS_RECORD_FLOAT(SaveDistancesForSpecialCar)
    LS_RECORD_FLOAT(RestoreDistancesForSpecialCar)
};

// Stands for the page manager: what the race asks of the pages.
class TestPages : public engine::Behaviour, public game::PagesHub {
public:
    int levelLoaded = 0;
    // Starts at -1 so that a test can tell "never set" from a real zero; nitroCount does the same.
    int coinsText = -1;
    int nitroCount = -1;
    bool inGame = true;
    void Awake() override { game::PagesHub::Register(this); }
    void OnDestroy() override { game::PagesHub::Unregister(this); }
    engine::GameObject* PageManagerObject() const override { return gameObject(); }
    bool IsInGamePageActive() const override { return inGame; }
    void LevelLoaded() override { ++levelLoaded; }
    // The page manager's countdown, without a page to show it.
    int readyGoStarts = 0;
    // Zero means there is no countdown to stop.
    engine::RoutineHandle readyGo = 0;
    // Stops a running countdown before starting another, so repeated calls never leave two side by
    // side, while readyGoStarts still counts each call. The hook looks the controller up when it
    // is invoked, so a GamePlay must exist at that point.
    void OnReadyEnded() override {
        ++readyGoStarts;
        StopReadyGo();
        game::ReadyGoHooks hooks;
        hooks.controller = [] { return game::GamePlay::ExistingInstance()->gameObject(); };
        readyGo = StartCoroutine(game::ReadyGoCountdown(3.0f, 0.5f, std::move(hooks)), "OnReadyEnded");
    }
    void StopReadyGo() override {
        if (readyGo) StopCoroutine(readyGo);
        readyGo = 0;
    }
    void UpdateIngameCoinsText(int coins) override { coinsText = coins; }
    void SetNitroCount(int count) override { nitroCount = count; }
    // Adds to the run's total after applying the multiplier: 40 collected, 5 coins and a
    // multiplier of 2 give 50. The position and the flag are ignored.
    void OnCoinsForCollision(engine::Vec3, int coins, bool) override {
        auto* gp = game::GamePlay::ExistingInstance();
        gp->SetCoinsCollected(gp->CoinsCollected() + coins * gp->MoneyMultiplier());
    }
};

class RaceTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterLayers();
        engine::InstallPhysics(*engine);
        master = game::TimeManager::Instance()->MasterSource().get();
        level = engine::GameObject::Create("LevelRoot");
        level->AddComponent<game::LevelRoot>();
        controller = engine::GameObject::Create("GamePlay");
        controller->transform()->SetParent(level->transform(), false);
        // Added before GamePlay, so the recorder is already on the controller when that component
        // arrives.
        Record(controller, "ctrl");
        gp = controller->AddComponent<game::GamePlay>();
        car = engine::GameObject::Create("Car");
        car->SetTag(game::tags::Player);
        car->transform()->SetParent(level->transform(), false);
        Record(car, "car");
        world = engine::GameObject::Create("THISISWORLD0");
        Record(world, "world");
        // Must be set before the first frame below, so that the controller has its world when it
        // starts running.
        gp->EnvironmentSceneGo = world;
        pagesGo = engine::GameObject::Create("UIManager");
        shared = pagesGo->AddComponent<game::DataForUI>();
        pages = pagesGo->AddComponent<TestPages>();
        Record(pagesGo, "pages");
        Frames(1);
        // Drops whatever start-up logged.
        log.clear();
    }
    void TearDown() override {
        // Clears the static instance a test may have set, so it doesn't carry over into the next
        // test.
        game::GameSetup::SetInstance(nullptr);
        EngineTest::TearDown();
    }
    void Record(engine::GameObject* go, const char* where) {
        auto* r = go->AddComponent<Recorder>();
        r->where = where;
        r->log = &log;
    }
    // Entries of `log` that start with `where` + ":".
    std::vector<std::string> At(const std::string& where) const {
        std::vector<std::string> out;
        // Including the colon keeps "car" from matching a longer name that begins with it.
        // At("car") turns "car:OnStartGame" into "OnStartGame".
        for (const auto& e : log)
            if (e.rfind(where + ":", 0) == 0) out.push_back(e.substr(where.size() + 1));
        return out;
    }
    // Compares whole entries, so the prefix and any "(true)" or "(false)" suffix must be given.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    // A car with a driving model under the level root, tagged "Untagged" as the car swap expects it.
    engine::GameObject* MakeDrivenCar() {
        auto* go = engine::GameObject::Create("NewCar");
        go->transform()->SetParent(level->transform(), false);
        go->SetLayer(game::layers::Player);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetMass(100);
        // The fixture builds no road, so gravity would pull the car down.
        body->SetUseGravity(false);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({2, 1.5f, 4.4f});
        go->AddComponent<game::EndlessPlayer>();
        engine::ConstructionScope scope;
        go->AddComponent<game::PlayerBackwash>();
        go->AddComponent<game::PlayerDynamics>();
        // A label other than "car" keeps the new car's entries apart from those of the car it
        // replaces.
        Record(go, "new");
        return go;
    }
    // Replaces the bare car by a driven one (the car swap of a race start).
    game::PlayerDynamics* Drive() {
        gp->ChangePlayerCar(MakeDrivenCar(), engine::Vec3::Zero());
        Frames(1);
        car = nullptr;  // destroyed by the swap
        // Borrowed from the controller; use this or gp->player after the swap, since car is null
        // from here on.
        return gp->player.get();
    }
    // Starts the clock as the end of the countdown does.
    void StartClock() { engine::SendMessage(controller, game::msg::RaceStarted); }
    // Counts 60 frames to a second and rounds to the nearest frame: 0.51 s is 30.6 frames and runs
    // 31.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Recorders hold this vector's address, so clear it between steps of a test freely; entries
    // keep arriving in it.
    std::vector<std::string> log;
    Korvex::TimeSource* master = nullptr;
    engine::GameObject* level = nullptr;
    engine::GameObject* controller = nullptr;
    engine::GameObject* car = nullptr;
    engine::GameObject* world = nullptr;
    engine::GameObject* pagesGo = nullptr;
    game::GamePlay* gp = nullptr;
    game::DataForUI* shared = nullptr;
    TestPages* pages = nullptr;
};

}  // namespace racefixture

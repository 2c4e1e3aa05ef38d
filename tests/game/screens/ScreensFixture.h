#pragma once
// The game's pages as the player meets them (built by the content's own layout code) over a race that
// only records what it is asked, a profile and fuel on a store of their own, and the game's master
// clock; driven through the real pointer, key and event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/ScreenPages.h"
#include "engine/input/Input.h"
#include "engine/scene/Prefab.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/DailyBonus.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/RaceControls.h"
#include "game/screens/UIManager.h"
#include "game/services/RewardBreak.h"
#include "game/track/GameSetup.h"
#include "support/UiFixture.h"

namespace screenstest {

// Every request the pages make of the race, in order.
class RecordingRace : public game::RaceControls {
public:
    std::vector<std::string>* log = nullptr;
    game::GameplayStates state = game::GameplayStates::Racing;
    float time = 20, initTime = 25;
    int saveMeCounter = 0, coins = 0, distance = 0;
    int checkpointDistance = 300, maxCheckpointDistance = 900, baseCheckpointDistance = 900;
    int scoreMultiplier = 0;
    std::vector<int> prices{3, 6, 10};
    engine::Ref<engine::GameObject> controller;

    void Note(const std::string& s) const {
        if (log) log->push_back(s);
    }
    game::GameplayStates GameState() const override { return state; }
    void ChangeState(game::GameplayStates s) override {
        state = s;
        Note("ChangeState " + std::to_string(static_cast<int>(s)));
    }
    float GameplayTime() const override { return time; }
    float InitGameplayTime() const override { return initTime; }
    int SaveMeCounter() const override { return saveMeCounter; }
    void SetSaveMeCounter(int c) override { saveMeCounter = c; }
    int CoinsCollected() const override { return coins; }
    void SetCoinsCollected(int c) override { coins = c; }
    engine::GameObject* ControllerObject() const override { return controller.get(); }
    void IncMileStoneDistance() override { Note("IncMileStoneDistance"); }
    int InterfaceDistance() const override { return distance; }
    int CheckpointDistance() const override { return checkpointDistance; }
    int MaxCheckpointDistance() const override { return maxCheckpointDistance; }
    int BaseCheckPointDistance() const override { return baseCheckpointDistance; }
    int ScoreMultiplier() const override { return scoreMultiplier; }
    void ResetEnvironment() override { Note("ResetEnvironment"); }
    void OnSaveMeHelpingHandPressed(float extra) override {
        Note("Revive " + std::to_string(static_cast<int>(extra)));
        time = extra + 1;
    }
    void ActivateNitroBooster() override { Note("ActivateNitroBooster"); }
    void StartGameNow() override { Note("StartGameNow"); }
    void PutRaceOnRoad() override { Note("PutRaceOnRoad"); }
    const std::vector<int>& SaveMeFuelPrices() const override { return prices; }
};

class ScreensTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "laneshift-screens-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        store = std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
        game::GameSetup::SetInstance(MapSetup());
        // Today's daily bonus is already taken, so the map is not covered by it (the daily tests
        // clear it).
        game::DailyBonus::today = [this] { return day; };
        store->SetString(game::DailyBonus::kDateKey, std::to_string(day));
        store->SetInt(game::DailyBonus::kDayKey, 0);
        game::PlayerDataPersistant::ResetInstance();
        game::PlayerDataPersistant::Instance().UseStore(store.get());
        game::PlayerDataPersistant::Instance().Load();
        game::FuelMan::clock = [] { return int64_t{1766577600}; };
        fuel = engine::GameObject::Create("FuelMan")->AddComponent<game::FuelMan>();
        fuel->UseStore(store.get());
        fuel->Begin();
        game::TimeManager::Instance();
        // Reward breaks pay at the press unless a test watches one itself.
        game::RewardBreak::finishAtOnce = true;

        race.log = &calls;
        race.controller = engine::GameObject::Create("RaceController");
        game::RaceControls::Register(&race);
        {
            engine::ConstructionScope scope;
            pages = content::BuildPages();
        }
        Frames(2);
    }
    void TearDown() override {
        game::RaceControls::Unregister(&race);
        game::RewardBreak::finishAtOnce = false;
        UiTest::TearDown();
        game::FuelMan::clock = nullptr;
        game::DailyBonus::today = nullptr;
        game::PlayerDataPersistant::ResetInstance();
        game::GameSetup::ResetInstance();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::Time::SetTimeScale(1);
    }

    // The worlds of the map: the first open, two that open by level or coins, one not out yet.
    static std::unique_ptr<game::GameSetup> MapSetup() {
        auto setup = std::make_unique<game::GameSetup>();
        struct W {
            const char* name;
            int level, coins;
        };
        for (const W& w : {W{"Downtown", 0, 0}, W{"Desert Highway", 3, 5000}, W{"Coastal Road", 5, 12000},
                           W{"Coming Soon!", 30, 999999}}) {
            game::WorldInfo info;
            info.worldName = w.name;
            info.xpNeededToUnlock = w.level;
            info.coinsNeededToUnlock = w.coins;
            if (w.level < 30)
                info.worldIcon = "World" + std::to_string(setup->worldInfo.size() + 1) + "_Icon";
            setup->worldInfo.push_back(info);
        }
        setup->dailyRewardPrices = {250, 500, 750, 1000, 1500, 2000, 5000};
        return setup;
    }

    void Key(engine::KeyCode k, int frames = 2) {
        input->PushKey(k, true);
        input->PushKey(k, false);
        Frames(frames);
    }
    // Seconds of frames (the virtual clock runs 1/60 s a frame, real time and game time alike).
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Shown(const char* name) const {
        engine::GameObject* go = engine::ui::FindUiObject(name, true);
        return go && go->ActiveInHierarchy();
    }
    // Into a race as the race would put the player there.
    game::InGameUIPage* EnterRace() {
        pages->LevelLoaded();
        Frames(2);
        pages->SetPauseButtonClickable(true);
        return pages->inGamePage.get();
    }
    void RunOutOfTime() {
        race.time = 0;
        engine::BroadcastMessage(pages->gameObject(), game::msg::OnTimeEnded);
        Frames(1);
    }
    game::PlayerDataPersistant& Profile() { return game::PlayerDataPersistant::Instance(); }

    std::string dir;
    int64_t day = 20446;  // the calendar day of the daily bonus
    std::unique_ptr<engine::KeyValueStore> store;
    std::vector<std::string> calls;
    RecordingRace race;
    game::FuelMan* fuel = nullptr;
    game::UIManager* pages = nullptr;
};

}  // namespace screenstest

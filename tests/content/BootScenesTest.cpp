// A launch as a player meets it, headless: the consent screen on the first launch only, the splash,
// the loading bar and the main menu, with their waits at full length unless a key, click or tap skips
// them; the main menu's Play, options, privacy and exit; the map's way back to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/BootScenes.h"
#include "content/RaceBot.h"
#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTesting.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameSettings.h"
#include "game/race/GamePlay.h"
#include "game/screens/FocusRing.h"
#include "game/screens/MainMenuLink.h"
#include "game/screens/UIManager.h"
#include "game/services/Analytics.h"
#include "game/services/Consent.h"
#include "game/services/Services.h"
#include "game/startup/MainsceneIntializer.h"
#include "game/startup/SliderMenu.h"
#include "game/startup/fpsDisplay.h"
#include "game/startup/newmainmenus.h"

namespace {

using engine::ui::Click;
using engine::ui::FindUiObject;

class Boot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    // A launch on the test's data directory (the profile of an earlier launch is still there).
    void Launch(bool boot = true) {
        game.reset();
        app::Options o;
        o.headless = true;
        o.boot = boot;
        o.withPages = true;
        o.seed = 5;
        o.dataDir = dir.string();
        game = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(game->Boot());
        // Every analytics event of this launch, written or not, is counted here.
        game::CustomAnalytics::Install(
            std::make_unique<game::LocalAnalytics>(dir.string(), [] { return true; }));
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->GetEngine()->Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    void Key(engine::KeyCode k) {
        auto* input = game->GetEngine()->GetSubsystem<engine::InputSubsystem>();
        input->PushKey(k, true);
        input->PushKey(k, false);
        Frames(2);
    }
    static std::string Scene() { return engine::SceneManager::GetActiveScene()->Name(); }
    static bool Shown(const char* name) { return FindUiObject(name) != nullptr; }
    static int Events(const char* name) {
        const game::LocalAnalytics* a = game::CustomAnalytics::Local();
        if (!a) return -1;
        auto it = a->Events().find(name);
        return it == a->Events().end() ? 0 : it->second;
    }
    // From the consent screen to the main menu, each wait skipped by a key.
    void ToMenu() {
        if (Shown("ConsentPanel")) {
            ASSERT_TRUE(Click("ConsentOkBtn"));
        }
        for (const char* scene :
             {content::kConsentSceneName, content::kSplashSceneName, content::kLoadingSceneName}) {
            ASSERT_EQ(Scene(), scene);
            Key(engine::KeyCode::Space);
        }
        Frames(6);
        ASSERT_EQ(Scene(), content::kMainSceneName);
        menu = game::newmainmenus::instance.get();
        ASSERT_NE(menu, nullptr);
    }

    std::filesystem::path dir;
    std::unique_ptr<app::GameApp> game;
    game::newmainmenus* menu = nullptr;
};

TEST_F(Boot, TheConsentScreenAsksOnTheFirstLaunchOnlyAndStoresTheTickBox) {
    Launch();
    EXPECT_EQ(Scene(), content::kConsentSceneName);
    ASSERT_TRUE(Shown("ConsentPanel"));
    EXPECT_FALSE(Shown("UserSplash"));
    // The question waits for its answer as long as it takes.
    Seconds(10);
    EXPECT_EQ(Scene(), content::kConsentSceneName);
    // Ticked, then OK: consent is stored as the box shows it.
    ASSERT_TRUE(Click("ConsentTick"));
    ASSERT_TRUE(Click("ConsentOkBtn"));
    EXPECT_TRUE(game::Consent::AdsPersonalised(engine::KeyValueStore::Shared()));
    EXPECT_TRUE(Shown("UserSplash"));
    Seconds(5.8f);
    EXPECT_EQ(Scene(), content::kConsentSceneName) << "six seconds of the splash picture";
    Seconds(0.4f);
    EXPECT_EQ(Scene(), content::kSplashSceneName);

    // A later launch shows no question and goes on by itself.
    Launch();
    EXPECT_EQ(Scene(), content::kConsentSceneName);
    EXPECT_FALSE(Shown("ConsentPanel"));
    EXPECT_TRUE(Shown("UserSplash"));
    Seconds(6.2f);
    EXPECT_EQ(Scene(), content::kSplashSceneName);
}

// The keys on the consent screen: the ring is drawn round the tick box from the first frame, Enter
// ticks it, Down reaches OK, and Tab and Shift+Tab go round the two and wrap.
TEST_F(Boot, TheConsentScreensFocusRingStartsOnTheTickBox) {
    Launch();
    Frames(2);
    auto* ring = engine::FindObjectOfType<game::FocusRing>();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring->Target(), nullptr) << "the ring is drawn before any key is pressed";
    EXPECT_EQ(ring->Target()->Name(), "ConsentTick");
    bool edgesShown = true;
    for (engine::Transform* edge : ring->gameObject()->transform()->Children())
        edgesShown = edgesShown && edge->gameObject()->ActiveInHierarchy();
    EXPECT_TRUE(edgesShown);
    auto* tick = FindUiObject("ConsentTick")->GetComponent<engine::ui::Toggle>();
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(tick->IsOn());
    auto focused = [&] { return ring->Target() ? ring->Target()->Name() : std::string("none"); };
    Key(engine::KeyCode::DownArrow);
    EXPECT_EQ(focused(), "ConsentOkBtn");
    Key(engine::KeyCode::Tab);
    EXPECT_EQ(focused(), "ConsentTick") << "Tab wraps round";
    auto* input = game->GetEngine()->GetSubsystem<engine::InputSubsystem>();
    input->PushKey(engine::KeyCode::LeftShift, true);
    Key(engine::KeyCode::Tab);
    input->PushKey(engine::KeyCode::LeftShift, false);
    Frames(1);
    EXPECT_EQ(focused(), "ConsentOkBtn") << "Shift+Tab goes back round";
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(game::Consent::AdsPersonalised(engine::KeyValueStore::Shared()));
}

TEST_F(Boot, OkWithTheBoxLeftEmptyStoresNoConsent) {
    Launch();
    ASSERT_TRUE(Click("ConsentOkBtn"));
    const engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    EXPECT_FALSE(game::Consent::AdsPersonalised(store));
    EXPECT_FALSE(game::Consent::AnalyticsAllowed(store));
    EXPECT_FALSE(game::Consent::NeedsAsking(store));
}

TEST_F(Boot, EachWaitRunsItsFullLengthUnlessAKeyClickOrTapSkipsIt) {
    // A first launch, answered, that reaches the game: the later launches run every wait.
    Launch();
    ToMenu();
    struct Wait {
        const char* scene;
        float seconds;
    };
    const Wait waits[] = {
        {content::kConsentSceneName, 6},
        {content::kSplashSceneName, 2},
        {content::kLoadingSceneName, 5},
    };
    // Full length: each scene holds for its time (measured in frames of 1/60 s).
    Launch();
    for (const Wait& w : waits) {
        ASSERT_EQ(Scene(), w.scene);
        int frames = 0;
        while (Scene() == w.scene && frames < 60 * 30) {
            Frames(1);
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0f, w.seconds, 0.1f) << w.scene;
    }
    EXPECT_EQ(Scene(), content::kMainSceneName);

    // Skipped: a key, a click or a tap ends each wait in the frame after it.
    enum class Press { Key, Click, PadButton };
    for (Press press : {Press::Key, Press::Click, Press::PadButton}) {
        Launch();
        for (const Wait& w : waits) {
            ASSERT_EQ(Scene(), w.scene);
            Frames(3);
            if (press == Press::Key) Key(engine::KeyCode::Space);
            if (press == Press::PadButton) Key(engine::KeyCode::Return);  // the pad's A
            if (press == Press::Click) engine::ui::TapAt({640, 360});
            Frames(1);
            EXPECT_NE(Scene(), w.scene) << w.scene << " was not skipped (" << static_cast<int>(press) << ")";
        }
    }
}

TEST_F(Boot, OnlyTheVeryFirstLaunchLoadsTheGameInTheBackground) {
    Launch();
    ASSERT_TRUE(Click("ConsentOkBtn"));
    Key(engine::KeyCode::Space);
    Key(engine::KeyCode::Space);
    ASSERT_EQ(Scene(), content::kLoadingSceneName);
    // The first launch: "FirstLoad" becomes 1 and the game comes in without waiting for the bar.
    Frames(8);
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt(game::MainsceneIntializer::kFirstLoadKey), 1);
    EXPECT_EQ(Scene(), content::kMainSceneName);

    // A second launch: the initialiser loads nothing, the bar brings the game in after its five seconds.
    Launch();
    Key(engine::KeyCode::Space);
    Key(engine::KeyCode::Space);
    ASSERT_EQ(Scene(), content::kLoadingSceneName);
    auto* initialiser = engine::FindObjectOfType<game::MainsceneIntializer>();
    ASSERT_NE(initialiser, nullptr);
    EXPECT_EQ(initialiser->firstLoad, 1);
    EXPECT_EQ(initialiser->asyncLoad, nullptr);
    Seconds(4.5f);
    EXPECT_EQ(Scene(), content::kLoadingSceneName);
    Seconds(1);
    EXPECT_EQ(Scene(), content::kMainSceneName);
}

TEST_F(Boot, ASkippedBarOnTheFirstLaunchLoadsTheGameOnce) {
    Launch();
    ASSERT_TRUE(Click("ConsentOkBtn"));
    Key(engine::KeyCode::Space);
    Key(engine::KeyCode::Space);
    ASSERT_EQ(Scene(), content::kLoadingSceneName);
    // The bar is skipped while the first launch's background load is under way: one load, not two
    // (a second would build the game's scene again over the first).
    engine::LogCapture log;
    Key(engine::KeyCode::Space);
    Frames(10);
    EXPECT_EQ(Scene(), content::kMainSceneName);
    int loads = 0;
    for (const engine::LogEntry& e : log.Entries()) loads += e.text == "Loading scene 'Main'";
    EXPECT_EQ(loads, 1);
}

TEST_F(Boot, PlayRunsItsTenSecondBarThenUncoversTheMap) {
    Launch();
    ToMenu();
    auto* pages = game::UIManager::ExistingInstance();
    ASSERT_NE(pages, nullptr);
    // A fresh profile: the day's bonus waits over the map, behind the menu.
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::DailyBonus);
    EXPECT_TRUE(Shown("MenuMain"));
    EXPECT_FALSE(Shown("MenuBackBtn"));
    ASSERT_TRUE(Click("MenuPlayBtn"));
    EXPECT_EQ(Events("Play _"), 1);
    EXPECT_TRUE(game::newmainmenus::loadcheck);
    Seconds(9.8f);
    EXPECT_TRUE(Shown("MenuLoading")) << "the bar takes ten seconds";
    Seconds(0.4f);
    EXPECT_FALSE(Shown("MenuLoading"));
    EXPECT_FALSE(Shown("MenuMain"));
    EXPECT_FALSE(game::newmainmenus::loadcheck);
    EXPECT_EQ(menu->gamePlayRuns, 1);
    ASSERT_TRUE(Click("DailyCollectBtn"));
    EXPECT_TRUE(Shown("WorldPlayBtn0"));
    // The map's MENU button leads back to the menu.
    ASSERT_TRUE(Click("MenuBackBtn"));
    EXPECT_TRUE(Shown("MenuMain"));
    EXPECT_FALSE(Shown("MenuBackBtn"));
}

TEST_F(Boot, ABarThatPassesFullRunsTheMenuOnceAndStops) {
    Launch();
    ToMenu();
    // A frame long enough to take the bar past 1 at once.
    menu->loadSeconds = 0.001f;
    ASSERT_TRUE(Click("MenuPlayBtn"));
    Frames(30);
    EXPECT_EQ(menu->gamePlayRuns, 1);
    EXPECT_FALSE(game::newmainmenus::loadcheck);
    EXPECT_FALSE(Shown("MenuMain"));
}

TEST_F(Boot, ABarInterruptedByAPauseTakesTheFullTenSecondsAgain) {
    Launch();
    ToMenu();
    ASSERT_TRUE(Click("MenuPlayBtn"));
    Seconds(6);
    // What the race's pause and the revive offer's quit ask of the menu.
    game::MainMenuLink::Get().ResetLoadingBar();
    EXPECT_FALSE(game::newmainmenus::loadcheck);
    EXPECT_FLOAT_EQ(menu->loadingSlider->Value(), 0);
    ASSERT_TRUE(Click("MenuPlayBtn"));
    Seconds(9.8f);
    EXPECT_TRUE(Shown("MenuLoading"));
    Seconds(0.4f);
    EXPECT_FALSE(Shown("MenuLoading"));
}

TEST_F(Boot, PausingOrLeavingARaceFromTheReviveOfferResetsTheMenuBar) {
    Launch();
    ToMenu();
    ASSERT_TRUE(Click("MenuPlayBtn"));
    Key(engine::KeyCode::Space);
    ASSERT_TRUE(Click("DailyCollectBtn"));
    ASSERT_TRUE(Click("WorldPlayBtn0"));
    ASSERT_TRUE(Click("GaragePlayBtn"));
    ASSERT_TRUE(Click("BoosterPlayBtn"));
    Seconds(4.5f);
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(race->Gameplaystarted());
    // A bar left running (as a menu reopened half way would leave it).
    game::newmainmenus::loadcheck = true;
    menu->loadingSlider->SetValueWithoutNotify(0.5f);
    ASSERT_TRUE(Click("pauseButton"));
    Frames(2);
    EXPECT_EQ(race->GameState(), game::GameplayStates::Paused);
    EXPECT_FALSE(game::newmainmenus::loadcheck);
    EXPECT_FLOAT_EQ(menu->loadingSlider->Value(), 0);
    ASSERT_TRUE(Click("ResumeBtn"));
    Seconds(4);

    // Leaving from the revive offer resets it too.
    game::newmainmenus::loadcheck = true;
    menu->loadingSlider->SetValueWithoutNotify(0.5f);
    race->SetGameplayTime(0.05f);
    Seconds(0.5f);
    ASSERT_TRUE(Shown("saveMePanel"));
    ASSERT_TRUE(Click("SaveMeHomeBtn"));
    EXPECT_FALSE(game::newmainmenus::loadcheck);
    EXPECT_FLOAT_EQ(menu->loadingSlider->Value(), 0);
    ASSERT_TRUE(Click("CollectBtn"));
    Seconds(3.2f);
    EXPECT_EQ(game::UIManager::ExistingInstance()->CurrentPage(), game::UIPages::Map);
    EXPECT_FALSE(Shown("MenuMain"));
    EXPECT_TRUE(Shown("MenuBackBtn"));

    // A second race, left from the pause: the map again, the menu's canvas still out of the way.
    ASSERT_TRUE(Click("WorldPlayBtn0"));
    ASSERT_TRUE(Click("GaragePlayBtn"));
    ASSERT_TRUE(Click("BoosterPlayBtn"));
    Seconds(4.5f);
    ASSERT_TRUE(Click("pauseButton"));
    Frames(2);
    ASSERT_TRUE(Click("HomeBtn"));
    Frames(3);
    EXPECT_EQ(game::UIManager::ExistingInstance()->CurrentPage(), game::UIPages::Map);
    EXPECT_FALSE(Shown("MenuMain"));
    EXPECT_TRUE(Shown("MenuBackBtn"));
}

TEST_F(Boot, TheKeysAndThePadReachEveryMenuButton) {
    Launch();
    ToMenu();
    auto* events = engine::ui::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(events->NavigationEnabled());
    ASSERT_NE(events->Selected(), nullptr);
    EXPECT_EQ(events->Selected()->gameObject()->Name(), "MenuPlayBtn") << "the focus starts on Play";
    // Down to the row under Play, then Enter opens what is chosen; Escape closes it again.
    Key(engine::KeyCode::DownArrow);
    ASSERT_NE(events->Selected(), nullptr);
    const std::string chosen = events->Selected()->gameObject()->Name();
    const struct {
        const char* button;
        const char* panel;
    } rows[] = {{"MenuOptionsBtn", "Options"}, {"MenuPrivacyBtn", "privacypanel"}, {"MenuExitBtn", "quit"}};
    const char* panel = nullptr;
    for (const auto& r : rows)
        if (chosen == r.button) panel = r.panel;
    ASSERT_NE(panel, nullptr) << chosen;
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(Shown(panel)) << chosen;
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown(panel)) << chosen;
    EXPECT_TRUE(Shown("MenuMain"));
}

// Whatever Escape closes or opens, the keys' focus is on a button of the panel in front: the one
// that opened the closed panel, or the exit question's NO.
TEST_F(Boot, EscapeLeavesTheFocusOnAButtonOfThePanelInFront) {
    Launch();
    ToMenu();
    auto* events = engine::ui::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    auto focused = [&]() -> std::string {
        engine::ui::Selectable* s = events->Selected();
        return s && s->gameObject()->ActiveInHierarchy() ? s->gameObject()->Name() : "(none)";
    };
    auto pressByKeys = [&](const char* button) {
        events->SetSelected(engine::ui::FindButton(button));
        Key(engine::KeyCode::Return);
    };
    const struct {
        const char* opener;
        const char* panel;
    } rows[] = {{"MenuOptionsBtn", "Options"}, {"MenuPrivacyBtn", "privacypanel"}, {"MenuExitBtn", "quit"}};
    for (const auto& r : rows) {
        pressByKeys(r.opener);
        ASSERT_TRUE(Shown(r.panel)) << r.opener;
        Key(engine::KeyCode::Escape);
        EXPECT_FALSE(Shown(r.panel)) << r.opener;
        EXPECT_EQ(focused(), r.opener) << "after Escape closed " << r.panel;
    }
    // Escape at the menu asks to exit: the question takes the focus, and gives it back.
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(Shown("quit"));
    EXPECT_EQ(focused(), "ExitNoBtn");
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(focused(), "MenuExitBtn");
    // The settings page opened from the options: Escape and its BACK both return to MORE SETTINGS.
    pressByKeys("MenuOptionsBtn");
    pressByKeys("MoreSettingsBtn");
    ASSERT_TRUE(Shown("SettingsPage"));
    Key(engine::KeyCode::Escape);
    EXPECT_EQ(focused(), "MoreSettingsBtn");
    pressByKeys("MoreSettingsBtn");
    pressByKeys("SettingsBackBtn");
    EXPECT_FALSE(Shown("SettingsPage"));
    EXPECT_EQ(focused(), "MoreSettingsBtn");
}

TEST_F(Boot, AStoredQualityOfTwoPointSixSelectsLevelThree) {
    Launch();
    ASSERT_TRUE(Click("ConsentOkBtn"));
    engine::KeyValueStore::Shared().SetFloat(game::newmainmenus::kQualityKey, 2.6f);
    ToMenu();
    EXPECT_EQ(game::GameSettings::Current().QualityLevel(), 3);
    EXPECT_FLOAT_EQ(menu->QSlider->Value(), 2.6f);
    // Moving the slider stores its value and sets the rounded level.
    ASSERT_TRUE(Click("MenuOptionsBtn"));
    EXPECT_EQ(Events("Setting_"), 1);
    ASSERT_TRUE(engine::ui::DragSlider("QSlider", 5.6f));
    EXPECT_EQ(game::GameSettings::Current().QualityLevel(), 6);
    EXPECT_NEAR(engine::KeyValueStore::Shared().GetFloat(game::newmainmenus::kQualityKey), 5.6f, 0.1f);
    EXPECT_EQ(engine::ui::ReadText("qualityText"), "Anti-aliasing: 2x\nDraw distance: near");
}

TEST_F(Boot, TheOptionsSetVolumeMusicAndEffectsAndOpenTheSettingsPage) {
    Launch();
    ToMenu();
    ASSERT_TRUE(Click("MenuOptionsBtn"));
    ASSERT_TRUE(engine::ui::DragSlider("soundSlider", 0.4f));
    EXPECT_NEAR(engine::KeyValueStore::Shared().GetFloat(game::newmainmenus::kVolumeKey), 0.4f, 0.05f);
    game::SoundsMan* sounds = game::SoundsMan::ExistingInstance();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->MusicOn());
    ASSERT_TRUE(Click("MusicToggle"));
    EXPECT_FALSE(sounds->MusicOn());
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt("sm_mu", 1), 0);
    ASSERT_TRUE(Click("EffectsToggle"));
    EXPECT_FALSE(sounds->SoundsOn());
    ASSERT_TRUE(Click("MoreSettingsBtn"));
    EXPECT_TRUE(Shown("SettingsPage"));
    // The page lies over the menu: its own buttons take the presses.
    EXPECT_TRUE(Click("SettingsBackBtn"));
    EXPECT_FALSE(Shown("SettingsPage"));
    ASSERT_TRUE(Click("MoreSettingsBtn"));
    // Escape closes the settings page, then the options.
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("SettingsPage"));
    EXPECT_TRUE(Shown("Options"));
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("Options"));
    EXPECT_TRUE(Shown("MenuMain"));
}

TEST_F(Boot, ThePrivacyPanelShowsTheDecipheredText) {
    Launch();
    ToMenu();
    ASSERT_TRUE(Click("MenuPrivacyBtn"));
    EXPECT_EQ(Events("Privacy_"), 1);
    ASSERT_TRUE(Shown("privacypanel"));
    const std::string text = engine::ui::ReadText("PrivacyText");
    EXPECT_GT(text.size(), 200u);
    EXPECT_EQ(text.find(game::kPrivacyUnavailable), std::string::npos);
    // Reflowed: a line break only where a paragraph ends.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 2))
        EXPECT_TRUE(text.compare(i, 2, "\n\n") == 0) << "a break inside a paragraph at " << i;
    // The answer to the consent question can be changed here.
    const engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    ASSERT_FALSE(game::Consent::AnalyticsAllowed(store));
    ASSERT_TRUE(Click("PrivacyConsentToggle"));
    EXPECT_TRUE(game::Consent::AnalyticsAllowed(store));
    ASSERT_TRUE(Click("PrivacyConsentToggle"));
    EXPECT_FALSE(game::Consent::AnalyticsAllowed(store));
    ASSERT_TRUE(Click("PrivacyCloseBtn"));
    EXPECT_FALSE(Shown("privacypanel"));
}

TEST_F(Boot, ExitAsksFirstNoStaysAndYesQuits) {
    Launch();
    ToMenu();
    ASSERT_TRUE(Click("MenuExitBtn"));
    EXPECT_EQ(Events("Exit _"), 1);
    ASSERT_TRUE(Shown("quit"));
    ASSERT_TRUE(Click("ExitNoBtn"));
    EXPECT_EQ(Events("Exit_No_"), 1);
    EXPECT_FALSE(Shown("quit"));
    EXPECT_FALSE(game->GetEngine()->QuitRequested());
    // Escape at the menu asks too, with the focus on NO; Tab goes round YES and NO only (the menu's
    // buttons lie under the question), Shift+Tab the other way; Escape again takes the question away.
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(Shown("quit"));
    auto* events = engine::ui::EventSystem::Current();
    auto focused = [&] {
        return events->Selected() ? events->Selected()->gameObject()->Name() : std::string("none");
    };
    EXPECT_EQ(focused(), "ExitNoBtn");
    for (const char* want : {"ExitYesBtn", "ExitNoBtn", "ExitYesBtn"}) {
        Key(engine::KeyCode::Tab);
        EXPECT_EQ(focused(), want);
    }
    auto* input = game->GetEngine()->GetSubsystem<engine::InputSubsystem>();
    input->PushKey(engine::KeyCode::RightShift, true);
    Key(engine::KeyCode::Tab);
    input->PushKey(engine::KeyCode::RightShift, false);
    Frames(1);
    EXPECT_EQ(focused(), "ExitNoBtn");
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("quit"));
    ASSERT_TRUE(Click("MenuExitBtn"));
    ASSERT_TRUE(Click("ExitYesBtn"));
    EXPECT_EQ(Events("Exit_Yes_"), 1);
    EXPECT_TRUE(game->GetEngine()->QuitRequested());
}

TEST_F(Boot, RunsThatStartAtTheMapKeepTheMenuBehindItsButton) {
    // A run without the start-up scenes (the bot, scripts, previews) opens at the map.
    Launch(false);
    EXPECT_EQ(Scene(), content::kMainSceneName);
    Frames(2);
    EXPECT_FALSE(Shown("MenuMain"));
    ASSERT_TRUE(Click("DailyCollectBtn"));
    EXPECT_TRUE(Shown("WorldPlayBtn0"));
    EXPECT_TRUE(Shown("MenuBackBtn"));
    // Escape on the map brings the menu, and only that: the same press does not also ask to exit.
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(Shown("MenuMain"));
    EXPECT_FALSE(Shown("quit"));
    EXPECT_EQ(Events("Level_Back_"), 1) << "the way back to the menu is logged";
    // The next Escape is the menu's own.
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(Shown("quit"));
}

// Enter (the pad's A) on Play starts the bar as a click does: the press that pressed Play does not also
// skip it; the next press does.
TEST_F(Boot, PlayByTheKeysShowsItsBarUntilTheNextPress) {
    Launch();
    ToMenu();
    auto* events = engine::ui::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    events->SetSelected(engine::ui::FindButton("MenuPlayBtn"));
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(game::newmainmenus::loadcheck);
    Seconds(1);
    EXPECT_TRUE(Shown("MenuLoading")) << "the bar runs after the press that started it";
    Key(engine::KeyCode::Return);
    Frames(2);
    EXPECT_FALSE(Shown("MenuLoading"));
    EXPECT_EQ(menu->gamePlayRuns, 1);
    // The page uncovered (the day's bonus of a fresh profile) has the focus on its main action.
    ASSERT_NE(events->Selected(), nullptr);
    EXPECT_EQ(events->Selected()->gameObject()->Name(), "DailyCollectBtn");
}

TEST_F(Boot, LeavingAnotherSceneForTheMapSkipsTheMenu) {
    Launch();
    ToMenu();
    ASSERT_TRUE(Shown("MenuMain"));
    content::LoadMainSceneAtMap();
    Frames(3);
    EXPECT_EQ(Scene(), content::kMainSceneName);
    EXPECT_FALSE(Shown("MenuMain"));
    // The day's bonus, still to collect, lies over the map; then the map with its way to the menu (the
    // game's one-per-run components answer again in the scene built anew).
    ASSERT_TRUE(Click("DailyCollectBtn"));
    EXPECT_TRUE(Shown("WorldPlayBtn0"));
    Frames(2);
    EXPECT_TRUE(Shown("MenuBackBtn"));
}

TEST_F(Boot, TheFrameTimeDisplayIsOffUntilF3) {
    Launch(false);
    Frames(30);
    EXPECT_FALSE(Shown("fpsText"));
    Key(engine::KeyCode::F3);
    ASSERT_TRUE(Shown("fpsText"));
    Frames(200);
    EXPECT_EQ(engine::ui::ReadText("fpsText"), "16.7 ms (60 fps)");
    Key(engine::KeyCode::F3);
    EXPECT_FALSE(Shown("fpsText"));
}

TEST_F(Boot, TheWorldCarouselStepsAndSettlesOnASlide) {
    Launch();
    ToMenu();
    auto* carousel = engine::FindObjectOfType<game::SliderMenu>();
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->CurrentSlide(), 0);
    ASSERT_TRUE(Click("CarouselNextBtn"));
    ASSERT_TRUE(Click("CarouselNextBtn"));
    Seconds(2);
    EXPECT_EQ(carousel->CurrentSlide(), 2);
    EXPECT_NEAR(carousel->ScrollValue(), 2 * carousel->ScrollSteps, 0.01f);
    // Past the last slide the buttons stop at it.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(Click("CarouselNextBtn"));
    Seconds(2);
    EXPECT_EQ(carousel->CurrentSlide(), carousel->n);
    // The slide in the middle is drawn larger than its neighbours.
    const auto* last = carousel->LevelThumbnails.back().get();
    const auto* first = carousel->LevelThumbnails.front().get();
    EXPECT_GT(last->transform()->LocalScale().x, 1.2f);
    EXPECT_LT(first->transform()->LocalScale().x, 1.05f);
}

TEST_F(Boot, TheBotPressesThroughTheStartupScreensToItsRace) {
    app::Options o;
    o.headless = true;
    o.boot = true;
    o.bot = true;
    o.races = 1;
    o.seed = 9;
    o.dataDir = dir.string();
    game = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(game->Boot());
    game->Run();
    EXPECT_TRUE(game->BotOk());
    ASSERT_TRUE(game->Bot() && game->Bot()->Finished());
    EXPECT_EQ(game->Report()["races"].size(), 1u);
    EXPECT_EQ(game->Report()["log_errors"], 0);
    // The consent question was answered (the box as it was: no consent).
    EXPECT_FALSE(game::Consent::NeedsAsking(engine::KeyValueStore::Shared()));
}

}  // namespace

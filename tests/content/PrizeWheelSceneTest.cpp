// The prize wheel's scene as a player meets it: opened directly (--preview-page PrizeWheel), pressed
// through its own buttons and keys, and left back to the game's scene at the world map.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTesting.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameTags.h"
#include "game/progression/BoosterManager.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/UIManager.h"
#include "game/screens/wheel/FortuneWheelManager.h"
#include "game/services/Analytics.h"
#include "game/services/OrbanoAds.h"
#include "game/services/RewardBreak.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelRoot.h"
#include "support/HeadlessGame.h"

namespace {

using engine::ui::Click;
using engine::ui::FindButton;
using engine::ui::FindUiObject;
using engine::ui::ReadText;
using game::FortuneWheelManager;
using Turn = game::PrizeWheel::TurnResult;

// Plays the prize wheel in the headless game and compares three views of each outcome: the wheel's
// balances, the labels on the page and the values in the key-value store. A turn settles its
// result in the balances and the store when it starts, while the labels follow when the disc
// stops, so the tests look both during a spin and after it. The fixture opens the wheel's scene
// directly on a fresh profile; a derived fixture does the same with the diamond wheel. Leaving for
// the main scene and returning builds new objects, so pointers into a scene must be looked up
// again.
class PrizeWheelScene : public ::testing::Test {
protected:
    void SetUp() override { Boot(0); }
    void Boot(int wheelKind) {
        // Both statics are set before the game boots, because the scene is already built and
        // running by the time Boot returns. With finishAtOnce on, a rewarded video counts as
        // watched without the wait.
        FortuneWheelManager::MiniGamesIndex = wheelKind;
        game::RewardBreak::finishAtOnce = true;
        app::Options o;
        o.headless = true;
        o.seed = 11;
        o.previewPage = content::kPrizeWheelSceneName;
        // A directory per test: the suite runs its tests in parallel processes.
        dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" /
              (std::string("prize-wheel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run stored, so the tests can count on 1,000 coins and five tries.
        std::filesystem::remove_all(dir);
        o.dataDir = dir.string();
        app = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app->Boot());
        Seconds(0.2f);
        man = engine::FindObjectOfType<FortuneWheelManager>();
        ASSERT_NE(man, nullptr);
        ASSERT_NE(man->Wheel(), nullptr);
    }
    void TearDown() override {
        // The game goes first, while the store it uses is still open. The two statics outlive it
        // and are put back for whatever test runs next in this process.
        app.reset();
        engine::KeyValueStore::CloseShared();
        FortuneWheelManager::MiniGamesIndex = -1;
        game::RewardBreak::finishAtOnce = false;
    }
    // Runs whole frames at sixty to a second: 0.2 gives 12 frames, 4.2 gives 252.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) app->GetEngine()->Frame();
    }
    void Key(engine::KeyCode key) {
        auto* input = app->GetEngine()->GetSubsystem<engine::InputSubsystem>();
        // The press and the release get a frame each, so the game sees the key go down and come
        // up; a call therefore moves the game on by two frames.
        input->PushKey(key, true, engine::InputSource::Script);
        app->GetEngine()->Frame();
        input->PushKey(key, false, engine::InputSource::Script);
        app->GetEngine()->Frame();
    }
    // The disc's rotation now, in degrees (-180, 180].
    float DiscAngle() const {
        const engine::Quat q =
            man->Circles[static_cast<size_t>(man->no)]->gameObject()->transform()->LocalRotation();
        // Turns the right-hand axis by the disc's rotation and reads the angle of the result.
        // After a quarter turn the axis points along (0, 1), and atan2(1, 0) gives 90 degrees.
        const engine::Vec3 r = q * engine::Vec3::Right();
        return std::atan2(r.y, r.x) * engine::kRad2Deg;
    }
    // How many sources of `pool` play `clip` now.
    static int Playing(const std::vector<engine::Ref<engine::AudioSource>>& pool,
                       const engine::AudioClipPtr& clip) {
        int n = 0;
        // A pool entry may be empty, and a source that has stopped or holds another clip does not
        // count.
        for (const auto& s : pool)
            if (s && s->IsPlaying() && s->Clip() == clip) ++n;
        return n;
    }
    std::string SceneName() const { return engine::SceneManager::GetActiveScene()->Name(); }

    std::filesystem::path dir;
    std::unique_ptr<app::GameApp> app;
    FortuneWheelManager* man = nullptr;
};

// A number label as a number ("1,900" reads 1900).
int Shown(const char* label) {
    std::string text = ReadText(label);
    // The commas have to go first, because stoi stops at the first character that is not a digit
    // and would read "1,900" as 1.
    std::erase(text, ',');
    return std::stoi(text);
}

float Wrap(float deg) {
    // fmod keeps the sign and leaves a value between -360 and 360, which one step then brings into
    // (-180, 180]: 350 becomes -10, -190 becomes 170 and -180 becomes 180.
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

TEST_F(PrizeWheelScene, ASpinThroughItsButtonTakesATryAndThePrizeShowsWhenTheWheelStopsInItsSector) {
    EXPECT_EQ(SceneName(), content::kPrizeWheelSceneName);
    EXPECT_EQ(ReadText("wheelCoinsText"), "1,000");
    EXPECT_EQ(ReadText("wheelTriesText"), "5");
    EXPECT_EQ(ReadText("wheelCostText"), "100");
    ASSERT_TRUE(Click("WheelSpinBtn"));
    game::PrizeWheel& wheel = *man->Wheel();
    // The prize is known as soon as the click returns, because it is drawn at the start of the
    // turn and not read off the disc.
    const int prize = wheel.LastPrize();
    ASSERT_GT(prize, 0);
    // The outcome is stored at once; the labels show the cost only until the wheel stops.
    EXPECT_EQ(wheel.coins, 900 + prize);
    // The store already holds the result, 1000 - 100 + prize, so a player who leaves mid-spin
    // loses nothing.
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt("Coins"), 900 + prize);
    EXPECT_EQ(ReadText("wheelCoinsText"), "900");
    EXPECT_EQ(ReadText("wheelDeltaText"), "-100");
    EXPECT_EQ(ReadText("wheelTriesText"), "4");
    EXPECT_FALSE(FindButton("WheelSpinBtn")->IsInteractable()) << "no second spin while it turns";
    // One second in, the wheel is still turning: ticks are heard and the win sound is not. The 3.2
    // seconds further down bring the total to 4.2, past the end of the turn.
    Seconds(1);
    EXPECT_TRUE(man->_isStarted);
    EXPECT_GT(std::fabs(Wrap(DiscAngle())), 1.0f) << "the wheel turns";
    game::SoundsMan* sounds = game::SoundsMan::ExistingInstance();
    ASSERT_NE(sounds, nullptr);
    EXPECT_GT(Playing(sounds->InterfaceSources(), sounds->click), 0) << "a tick as each sector passes";
    EXPECT_EQ(Playing(sounds->GameSoundsSources(), sounds->missionCompleted), 0);
    Seconds(3.2f);
    ASSERT_FALSE(man->_isStarted);
    EXPECT_EQ(Shown("wheelCoinsText"), 900 + prize);
    EXPECT_EQ(ReadText("wheelDeltaText"), "+" + std::to_string(prize));
    EXPECT_EQ(Playing(sounds->GameSoundsSources(), sounds->missionCompleted), 1) << "the win sound";
    // At rest inside the winning sector, away from its edges (a sector is 30 degrees wide).
    const float off = Wrap(DiscAngle() - FortuneWheelManager::RestAngleFor(wheel.LastSectorAngle() / 30 - 1));
    EXPECT_LT(std::fabs(off), 10.0f);
    EXPECT_EQ(game::OrbanoAds::Instance().Local()->Total(game::AdKind::Interstitial), 1)
        << "the first spin is followed by an advert";
    EXPECT_TRUE(FindButton("WheelSpinBtn")->IsInteractable());
}

TEST_F(PrizeWheelScene, ATryThePlayerCannotPayForCountsNothingAndSaysSo) {
    game::PrizeWheel& wheel = *man->Wheel();
    // AddCoins takes a difference, so this adds 50 - 1000 = -950 and leaves 50, less than the 100
    // a spin costs.
    wheel.AddCoins(50 - wheel.coins);
    // Changing the wheel's balance directly does not go through the page, so the labels and the
    // button's dimming are refreshed by hand.
    man->RefreshLabels();
    ASSERT_TRUE(Click("WheelSpinBtn")) << "the dimmed button still answers";
    EXPECT_EQ(ReadText("wheelMessageText"), "Not enough coins!");
    EXPECT_EQ(wheel.Tries, 5);
    EXPECT_EQ(ReadText("wheelTriesText"), "5");
    EXPECT_EQ(wheel.coins, 50);
    // Neither the try nor the cost may be taken on a refusal, in memory or in the store.
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt("Coins"), 50);
    EXPECT_FALSE(man->_isStarted);
    EXPECT_FLOAT_EQ(FindButton("WheelSpinBtn")->gameObject()->GetComponent<engine::ui::Image>()->Alpha(),
                    0.5f);
    Seconds(3);
    EXPECT_EQ(ReadText("wheelMessageText"), "") << "the message goes after a while";
}

TEST_F(PrizeWheelScene, WithNoTryLeftTheFreeTriesComeOnlyAfterAWatchedVideo) {
    game::PrizeWheel& wheel = *man->Wheel();
    wheel.Tries = 0;
    man->RefreshLabels();
    const int coins = wheel.coins;
    // Enter on the focused spin button: the free-tries dialog, no try and no cost.
    Key(engine::KeyCode::Return);
    ASSERT_TRUE(FindUiObject("FreeTurnPanel"));
    EXPECT_EQ(wheel.coins, coins);
    EXPECT_FALSE(FindButton("FreeTurnBtn")->IsInteractable()) << "locked until a video is watched";
    Seconds(0.05f);
    EXPECT_EQ(engine::ui::EventSystem::Current()->Selected(), FindButton("FreeTurnWatchBtn"))
        << "the keys' focus moves into the dialog";

    // A video left early unlocks nothing.
    game::RewardBreak::finishAtOnce = false;
    // With finishAtOnce off the break stays open, which gives the test one to cancel.
    ASSERT_TRUE(Click("FreeTurnWatchBtn"));
    ASSERT_NE(game::RewardBreak::Current(), nullptr);
    game::RewardBreak::Current()->Cancel();
    Seconds(0.1f);
    EXPECT_FALSE(FindButton("FreeTurnBtn")->IsInteractable());

    game::RewardBreak::finishAtOnce = true;
    ASSERT_TRUE(Click("FreeTurnWatchBtn"));
    Seconds(0.1f);
    ASSERT_TRUE(FindButton("FreeTurnBtn")->IsInteractable());
    ASSERT_TRUE(Click("FreeTurnBtn"));
    EXPECT_EQ(wheel.Tries, wheel.Settings().initialTries);
    const auto& events = game::CustomAnalytics::Local()->Events();
    // The count is checked first, since at() throws for an event that was never logged.
    EXPECT_EQ(events.count("Spin_GetFreeTurn") ? events.at("Spin_GetFreeTurn") : 0, 1);
    EXPECT_EQ(ReadText("wheelTriesText"), std::to_string(wheel.Settings().initialTries));
    EXPECT_FALSE(FindUiObject("FreeTurnPanel"));
    // TurnWheelTo names the sector, so the result does not hang on the random draw; Started shows
    // that the refilled tries are accepted.
    EXPECT_EQ(man->TurnWheelTo(11), Turn::Started) << "the wheel turns again";
}

TEST_F(PrizeWheelScene, TheExchangeAndTheCashInCreditTheProfileOnceAndSave) {
    game::PrizeWheel& wheel = *man->Wheel();
    // Three diamonds and two gems are worth 190 coins together, so the exchange takes the wheel
    // from 1000 to 1190 and empties both balances.
    wheel.AddDiamonds(3);
    wheel.AddGems(2);
    auto& profile = game::PlayerDataPersistant::Instance();
    const int raceCoins = profile.Coins();
    ASSERT_TRUE(Click("WheelExchangeBtn"));
    ASSERT_TRUE(FindUiObject("ExchangePanel"));
    Key(engine::KeyCode::Return);
    EXPECT_FALSE(man->_isStarted) << "Enter does not spin the wheel behind the dialog";
    EXPECT_EQ(ReadText("ExchangeWorthText"), "= 190 COINS");
    EXPECT_FALSE(FindButton("ExchangeBtn")->IsInteractable());
    ASSERT_TRUE(Click("ExchangeWatchBtn"));
    Seconds(0.1f);
    ASSERT_TRUE(Click("ExchangeBtn"));
    EXPECT_EQ(wheel.coins, 1190);
    EXPECT_EQ(wheel.diamonds, 0);
    EXPECT_EQ(wheel.Gems, 0);
    EXPECT_EQ(ReadText("ExchangeShownText"), "1190 Coins You Get After Exchanging");
    EXPECT_EQ(ReadText("wheelCoinsText"), "1,190");
    EXPECT_FALSE(FindButton("ExchangeBtn")->IsInteractable()) << "one exchange per video";

    // Cashing in moves the wheel coins into the race's coins, once.
    ASSERT_TRUE(Click("CashInBtn"));
    EXPECT_EQ(profile.Coins(), raceCoins + 1190);
    EXPECT_EQ(wheel.coins, 0);
    EXPECT_FALSE(FindButton("CashInBtn")->IsInteractable());
    // The result of this click is ignored on purpose: the button is disabled, and what matters is
    // that the race's coins do not grow a second time.
    Click("CashInBtn");
    EXPECT_EQ(profile.Coins(), raceCoins + 1190);

    // Back in the game, the top bar shows them; and they are on the disk.
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(FindUiObject("ExchangePanel")) << "Escape closes the dialog first";
    EXPECT_EQ(SceneName(), content::kPrizeWheelSceneName);
    ASSERT_TRUE(Click("WheelBackBtn"));
    Seconds(0.3f);
    ASSERT_EQ(SceneName(), content::kMainSceneName);
    EXPECT_EQ(ReadText("coinsText"), std::to_string(raceCoins + 1190));
    // The game and the shared store are closed before the file is opened again, so the values
    // below come from the disk and not from memory.
    app.reset();
    engine::KeyValueStore::CloseShared();
    engine::KeyValueStore reopened((dir / "profile.sqlite").string());
    // The race's coins and the wheel's "Coins" are separate entries in one store: the cash-in
    // raised the first and left the second at 0.
    EXPECT_EQ(reopened.GetInt(game::PlayerDataPersistant::kCoinsKey), raceCoins + 1190);
    EXPECT_EQ(reopened.GetInt("Coins"), 0);
    EXPECT_EQ(reopened.GetInt("Diamonds"), 0);
}

TEST_F(PrizeWheelScene, EscapeLeavesForTheWorldMapEvenMidSpinAndTheNextVisitFindsTheOutcome) {
    ASSERT_EQ(man->TurnWheelTo(11), Turn::Started);  // 1000
    // Half a second is well short of a full turn, so Escape arrives while the disc is still
    // moving.
    Seconds(0.5f);
    Key(engine::KeyCode::Escape);
    Seconds(0.3f);
    ASSERT_EQ(SceneName(), content::kMainSceneName);
    game::UIManager* pages = game::UIManager::ExistingInstance();
    ASSERT_NE(pages, nullptr);
    // A fresh profile: the day's bonus lies over the map.
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::DailyBonus);
    ASSERT_TRUE(Click("DailyCollectBtn"));
    EXPECT_EQ(pages->CurrentPage(), game::UIPages::Map);

    // Back to the wheel through the map's button (and a second call while it loads: one load); the
    // spin left half way was paid.
    engine::LogCapture log;
    ASSERT_TRUE(Click("MapWheelBtn"));
    // No frame has run since the click, so this second request meets a load that is still pending;
    // the log must show one load, not two.
    content::OpenPrizeWheel();
    Seconds(0.3f);
    ASSERT_EQ(SceneName(), content::kPrizeWheelSceneName);
    int loads = 0;
    for (const engine::LogEntry& e : log.Entries()) loads += e.text == "Loading scene 'PrizeWheel'";
    EXPECT_EQ(loads, 1);
    // The earlier manager went away with its scene, so the pointer is looked up again before it is
    // used.
    man = engine::FindObjectOfType<FortuneWheelManager>();
    ASSERT_NE(man, nullptr);
    // 1000 coins less the 100 for the spin, plus the 1000 of sector 11.
    EXPECT_EQ(ReadText("wheelCoinsText"), "1,900");
    EXPECT_EQ(ReadText("wheelTriesText"), "5") << "a new visit, a new set of tries";
}

// The game's scene is built again after each visit to the wheel: the fuel and the boosters are the
// run's, so the map's top bar still shows the fuel and its timer the second time round.
TEST_F(PrizeWheelScene, AfterASecondVisitTheMapStillShowsTheFuel) {
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(Click("WheelBackBtn"));
        Seconds(0.3f);
        ASSERT_EQ(SceneName(), content::kMainSceneName);
        // The day's bonus may lie over the map on arrival and has to be collected before the map's
        // buttons are used; once it has been collected there is nothing to press.
        if (FindUiObject("DailyCollectBtn")) {
            ASSERT_TRUE(Click("DailyCollectBtn"));
        }
        ASSERT_NE(game::FuelMan::ExistingInstance(), nullptr) << "visit " << visit;
        ASSERT_NE(game::BoosterManager::ExistingInstance(), nullptr) << "visit " << visit;
        EXPECT_EQ(ReadText("fuelText"), std::to_string(game::FuelMan::START_FUEL)) << "visit " << visit;
        EXPECT_TRUE(FindUiObject("fuelTimerText")) << "visit " << visit;
        // The label is compared with the fuel manager's own text, which shows that the rebuilt
        // page is connected to the manager that is alive now.
        EXPECT_EQ(ReadText("fuelTimerText"), game::FuelMan::ExistingInstance()->TimerText())
            << "visit " << visit;
        ASSERT_TRUE(Click("MapWheelBtn"));
        Seconds(0.3f);
        ASSERT_EQ(SceneName(), content::kPrizeWheelSceneName);
    }
}

TEST(PrizeWheelSectors, AStopIsNeverOnASectorEdge) {
    ASSERT_EQ(FortuneWheelManager::DiamondWheelTags().size(),
              static_cast<size_t>(game::PrizeWheel::kSectors));
    // The edges lie half way between the rest angles: a rest within 9 degrees of one stays in its sector.
    for (int s = 0; s < game::PrizeWheel::kSectors; ++s) {
        const float rest = FortuneWheelManager::RestAngleFor(s);
        EXPECT_EQ(FortuneWheelManager::BoundaryIndex(rest - 9), FortuneWheelManager::BoundaryIndex(rest + 9));
        // With sectors of 30 degrees the edge lies 15 from the rest angle, so 14 and 16 fall on
        // different sides of it.
        EXPECT_NE(FortuneWheelManager::BoundaryIndex(rest + 16),
                  FortuneWheelManager::BoundaryIndex(rest + 14));
    }
}

class DiamondWheelScene : public PrizeWheelScene {
protected:
    // Replaces the base set-up instead of extending it, so the game boots once, with wheel kind 1.
    void SetUp() override { Boot(1); }
};

TEST_F(DiamondWheelScene, ATurnPaysTheSectorsTagIntoItsBalanceAtTheStart) {
    game::PrizeWheel& wheel = *man->Wheel();
    EXPECT_EQ(man->Kind(), FortuneWheelManager::WheelKind::Diamonds);
    EXPECT_TRUE(FindUiObject("DiamondWheel"));
    EXPECT_FALSE(FindUiObject("CoinWheel"));
    ASSERT_EQ(man->TurnWheelTo(4), Turn::Started);  // "10": ten diamonds
    EXPECT_EQ(wheel.diamonds, 10);
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt("Diamonds"), 10);
    // The balance and the store have the ten diamonds already, but the label keeps the old figure
    // so that it does not give the result away.
    EXPECT_EQ(ReadText("wheelDiamondsText"), "0") << "shown when the wheel stops";
    Seconds(4.2f);
    EXPECT_EQ(ReadText("wheelDiamondsText"), "10");
    // The diamond wheel also costs 100 coins a turn, and its prize goes to the diamonds, so the
    // coins stay at 900.
    EXPECT_EQ(ReadText("wheelCoinsText"), "900");
    ASSERT_EQ(man->TurnWheelTo(3), Turn::Started);  // "Empty"
    Seconds(4.2f);
    EXPECT_EQ(ReadText("wheelMessageText"), "Better Luck Next Time");
    // Two turns from five tries leave three; a turn that lands on "Empty" uses up its try as well.
    EXPECT_EQ(wheel.Tries, 3);
}

}  // namespace
namespace {
// Back from the wheel, the game's scene is built anew: one level root, one world, one player car, all of
// the new scene, and the road is laid ahead of the car as it drives.
TEST(PrizeWheelReturn, TheNextRaceDrivesOnARoadOfItsOwn) {
    // Starts in the game's own scene instead of the wheel's, so the trip is main scene, wheel,
    // main scene, and the race runs in a scene built for the second time.
    app::Options o = testsupport::HeadlessGameOptions("wheel-return-race", 5, true);
    auto game = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(game->Boot());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) game->GetEngine()->Frame();
    };
    frames(30);
    ASSERT_TRUE(Click("DailyCollectBtn"));
    content::OpenPrizeWheel();
    frames(30);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->Name(), content::kPrizeWheelSceneName);
    // Inactive objects are counted too, so a track that was merely switched off would be found
    // here.
    EXPECT_EQ(engine::FindObjectsOfType<game::EndlessTrack>(true).size(), 0u) << "the race stays behind";
    content::LoadMainSceneAtMap();
    frames(30);
    ASSERT_TRUE(Click("WorldPlayBtn0"));
    frames(10);
    ASSERT_TRUE(Click("GaragePlayBtn"));
    frames(10);
    ASSERT_TRUE(Click("BoosterPlayBtn"));
    // Ten seconds at sixty frames each, enough for the countdown to end and for the car to cover
    // the distance checked below.
    frames(600);
    const auto tracks = engine::FindObjectsOfType<game::EndlessTrack>(true);
    ASSERT_EQ(tracks.size(), 1u);
    const auto players = engine::GameObject::FindGameObjectsWithTag(game::tags::Player);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<game::LevelRoot>(true).size(), 1u);
    // The track must follow the player car of the new scene; tied to any other controller, it
    // would not lay road ahead of the car being driven.
    EXPECT_EQ(tracks[0]->controller.get(), players[0]->GetComponent<game::EndlessPlayer>());
    EXPECT_GT(tracks[0]->controller->TrackPos(), 300.0f) << "the car drives along the new road";
}
}  // namespace

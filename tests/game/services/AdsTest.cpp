/*
 * Exercises the ad front end: how requests are counted, logged and reported, and how a rewarded
 * video ends. ShowRewardedVideo either opens a RewardBreak dialog, which later calls the reward or
 * the cancel callback, or settles the matter before it returns. The tests drive that dialog by
 * frames, clicks, keys or its finish hooks, then check the callbacks against the local service's
 * own tallies. The service, the finishAtOnce switch and the time scale are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/services/OrbanoAds.h"
#include "game/services/RewardBreak.h"
#include "support/UiFixture.h"

namespace {
using game::AdKind;
using game::OrbanoAds;
using game::RewardBreak;

class AdsTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        OrbanoAds::Install(nullptr);
        ads().SceneIndex = 0;
    }
    void TearDown() override {
        // Both of these are global; left changed, they would make a later test's break finish at
        // once or its game stand still.
        RewardBreak::finishAtOnce = false;
        engine::Time::SetTimeScale(1);
        UiTest::TearDown();
        OrbanoAds::Install(nullptr);
    }
    static OrbanoAds& ads() { return OrbanoAds::Instance(); }
    // Looked up on each call instead of being kept, because tests replace the service. The result
    // of Local() is dereferenced unchecked, so a local service has to be installed.
    static game::LocalAdService& local() { return *OrbanoAds::Instance().Local(); }
};

TEST_F(AdsTest, RequestsAreCountedPerPlacementAndLogged) {
    engine::LogCapture log;
    ads().SceneIndex = 1;
    ads().ShowInterstitial();
    ads().ShowSmartBanner();
    ads().ShowSmartBanner();
    ads().SceneIndex = 3;
    ads().ShowSmartBanner();
    // An explicit placement wins over SceneIndex, which is 3 here, so this request is counted
    // under 7.
    ads().MoreAppsShowAdIcon(7);

    EXPECT_EQ(local().Count(AdKind::SmartBanner, 1), 2);
    EXPECT_EQ(local().Count(AdKind::SmartBanner, 3), 1);
    EXPECT_EQ(local().Count(AdKind::Interstitial, 3), 0);
    EXPECT_EQ(local().Count(AdKind::MoreAppsAdIcon, 7), 1);
    EXPECT_EQ(local().Total(AdKind::SmartBanner), 3);
    // One line per request: two under placement 1 for the banner, one there for the interstitial,
    // one under 3 and one under 7.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 5);
    EXPECT_TRUE(log.Contains("Ads: Interstitial placement 1"));

    nlohmann::json report;
    engine::RunReport::Fill(report);
    ASSERT_TRUE(report.contains("ads"));
    // Placements are JSON object keys and therefore text, "1" and not 1. The banner total is 2
    // from placement 1 plus 1 from placement 3.
    EXPECT_EQ(report["ads"]["placements"]["1"]["SmartBanner"], 2);
    EXPECT_EQ(report["ads"]["totals"]["SmartBanner"], 3);
    EXPECT_EQ(report["ads"]["placements"]["7"]["MoreAppsAdIcon"], 1);
}

// How a reward break ends, and whether the reward comes with it.
TEST_F(AdsTest, RewardBreakGrantsOnlyWhenFinished) {
    enum class End { BarFills, Cancel, EscapeKey, FinishHook, FinishAtOnce };
    struct Case {
        End end;
        bool rewarded;
    };
    for (const Case& c : {Case{End::BarFills, true}, Case{End::Cancel, false}, Case{End::EscapeKey, false},
                          Case{End::FinishHook, true}, Case{End::FinishAtOnce, true}}) {
        SCOPED_TRACE(static_cast<int>(c.end));
        OrbanoAds::Install(nullptr);
        RewardBreak::finishAtOnce = c.end == End::FinishAtOnce;
        int rewards = 0, cancels = 0;
        // The callbacks hold references to this iteration's counters, so the break has to end
        // before the iteration does.
        ads().ShowRewardedVideo([&] { rewards++; }, [&] { cancels++; });
        auto* rb = RewardBreak::Current();
        // Finishing at once grants before the request returns, with no dialog at all.
        ASSERT_EQ(rb == nullptr, c.end == End::FinishAtOnce);
        EXPECT_EQ(rewards, c.end == End::FinishAtOnce ? 1 : 0);
        switch (c.end) {
            case End::BarFills:
                // 240 frames are 4 s of a 5 s bar, hence 0.8; the tolerance of 0.02 is 0.1 s, or
                // six frames. The 70 frames after it bring the total to 310, about 5.17 s, just
                // past full.
                Frames(60 * 4);
                EXPECT_EQ(rewards, 0) << "granted before the bar was full";
                EXPECT_NEAR(rb->Progress(), 0.8f, 0.02f);
                Frames(70);
                break;
            case End::Cancel:
                Frames(30);
                ASSERT_TRUE(engine::ui::Click("Cancel"));
                // Six seconds is longer than the whole bar, so a countdown still running after the
                // cancel would grant a late reward and fail the checks below.
                Frames(60 * 6);
                break;
            case End::EscapeKey:
                input->PushKey(engine::KeyCode::Escape, true);
                input->PushKey(engine::KeyCode::Escape, false);
                Frames(60 * 6);
                break;
            case End::FinishHook:
                rb->FinishNow();
                break;
            case End::FinishAtOnce:
                Frames(1);
                break;
        }
        // FinishNow runs no frame in its own case, so this shared one lets the ending settle
        // before Current() is checked.
        Frames(1);
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_EQ(cancels, c.rewarded ? 0 : 1);
        EXPECT_EQ(RewardBreak::Current(), nullptr);
        EXPECT_EQ(local().rewardsGranted, c.rewarded ? 1 : 0);
        EXPECT_EQ(local().rewardsCancelled, c.rewarded ? 0 : 1);
        EXPECT_EQ(local().Total(AdKind::RewardedVideo), 1);
    }
}

TEST_F(AdsTest, RewardBreakRunsOnRealTimeWhileTheGameIsPaused) {
    int rewards = 0;
    ads().ShowRewardedVideo([&] { rewards++; });
    // Set after the break has opened. With a scale of 0, scaled time adds nothing, so a bar fed by
    // it would still be empty after these 310 frames.
    engine::Time::SetTimeScale(0);
    Frames(60 * 5 + 10);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, SecondBreakWhileOneIsOpenIsRefused) {
    int first = 0, second = 0;
    ads().ShowRewardedVideo([&] { first++; });
    // Capture starts after the first request, so the warning can only come from the second.
    engine::LogCapture log;
    ads().ShowRewardedVideo([&] { second++; });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "already on screen"));
    // Finishing the open break must reward its own caller alone; the refused request's callback is
    // not queued behind it.
    RewardBreak::Current()->FinishNow();
    Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// An outside service with no video ready: nothing plays, the caller hears of it, and one is asked for.
TEST_F(AdsTest, NoVideoReadyCancelsAtOnceAndAsksForOne) {
    class Empty : public game::LocalAdService {
    public:
        bool IsRewardedVideoAvailable() const override { return false; }
    };
    // Install takes ownership and returns the installed service. The downcast is valid because
    // that object was created as Empty on this very line.
    auto* empty = static_cast<Empty*>(&OrbanoAds::Install(std::make_unique<Empty>()));
    int rewards = 0, cancels = 0;
    engine::LogCapture log;
    ads().ShowRewardedVideo([&] { rewards++; }, [&] { cancels++; });
    EXPECT_EQ(RewardBreak::Current(), nullptr);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(cancels, 1);
    // A request that cannot play is not counted as a rewarded video; a load request is counted in
    // its place.
    EXPECT_EQ(empty->Total(AdKind::RewardedVideo), 0);
    EXPECT_EQ(empty->Total(AdKind::LoadRewardedVideo), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no rewarded video is ready"));
}

// The counts belong to the run: a game that ends takes its requests with it, so the next game (the next
// test in the same process) counts from nothing, whatever ran before it.
TEST(AdsRun, TheCountsOfAGameGoWithIt) {
    {
        // The inner scope destroys the first engine before the second is built, which is the
        // moment the counts must go.
        engine::Engine first{engine::EngineConfig{}};
        OrbanoAds::Instance().SceneIndex = 2;
        OrbanoAds::Instance().ShowInterstitial();
        OrbanoAds::Instance().ShowSmartBanner();
        // Proves there was something to lose; without it the zeros below would say nothing.
        ASSERT_EQ(OrbanoAds::Instance().Local()->Total(AdKind::Interstitial), 1);
    }
    engine::Engine second{engine::EngineConfig{}};
    ASSERT_NE(OrbanoAds::Instance().Local(), nullptr);
    EXPECT_EQ(OrbanoAds::Instance().Local()->Total(AdKind::Interstitial), 0);
    EXPECT_EQ(OrbanoAds::Instance().Local()->Total(AdKind::SmartBanner), 0);
    nlohmann::json report;
    engine::RunReport::Fill(report);
    // In nlohmann json, empty() is true for null as well as for an object with no members.
    EXPECT_TRUE(report["ads"]["totals"].empty()) << report["ads"].dump();
}

}  // namespace

/*
 * Checks which advert requests the screen components make and under which placement number. A test
 * adds components to a GameObject, switches it on and off, and compares the local ad service's
 * counts with an exact table. Requests go through the shared OrbanoAds instance, whose SceneIndex
 * gives the placement when a component has none of its own. That instance outlives a test, so the
 * fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/scene/GameObject.h"
#include "game/services/BackToMainMenuAd.h"
#include "game/services/LoadingAd.h"
#include "game/services/MoreAppsAdIcon.h"
#include "game/services/OrbanoAds.h"
#include "game/services/OrbanoIconAd.h"
#include "game/services/OrbanoNativeAd.h"
#include "game/services/PanelAds.h"
#include "game/services/PrivacyPolicyAd.h"
#include "game/services/SelectionSceneAds.h"
#include "game/services/ShowSmartBanner.h"
#include "support/EngineFixture.h"

namespace {
using game::AdKind;
using game::OrbanoAds;
using Totals = std::map<AdKind, int>;

class AdPlacementsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        OrbanoAds::Install(nullptr);
        // The index survives Install: the table test installs again for each case and still finds
        // its counts under 2.
        OrbanoAds::Instance().SceneIndex = 2;
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Replaced after the engine has gone down, so requests made by objects closing during
        // shutdown are not left for the next test.
        OrbanoAds::Install(nullptr);
        OrbanoAds::Instance().SceneIndex = 0;
    }
    static Totals Now(int placement) {
        Totals t;
        for (int k = 0; k < game::kAdKindCount; ++k) {
            const int n = OrbanoAds::Instance().Local()->Count(static_cast<AdKind>(k), placement);
            // Zero counts are left out, so comparing maps is exact: an unexpected kind adds an
            // entry and fails the test.
            if (n) t[static_cast<AdKind>(k)] = n;
        }
        return t;
    }
};

// What each screen component asks for when its screen opens and when it closes.
TEST_F(AdPlacementsTest, EachScreenAsksForItsAdverts) {
    struct Case {
        const char* name;
        std::function<void(engine::GameObject*)> add;
        Totals opened;
        Totals closed;  // added on top when the screen closes
    };
    // The lambdas take auto*, which makes go a dependent type, so AddComponent<...> needs the
    // template keyword to parse.
    const Case cases[] = {
        {"ShowSmartBanner",
         [](auto* go) { go->template AddComponent<game::ShowSmartBanner>(); },
         {{AdKind::SmartBanner, 1}},
         {}},
        {"BackToMainMenuAd",
         [](auto* go) { go->template AddComponent<game::BackToMainMenuAd>(); },
         {{AdKind::Interstitial, 1}, {AdKind::SmartBanner, 1}},
         {}},
        {"SelectionSceneAds",
         [](auto* go) { go->template AddComponent<game::SelectionSceneAds>(); },
         {{AdKind::Interstitial, 1}, {AdKind::SmartBanner, 1}},
         {}},
        {"LoadingAd",
         [](auto* go) { go->template AddComponent<game::LoadingAd>(); },
         {{AdKind::HideAdIcon, 1}, {AdKind::BigBannerTopLeft, 1}, {AdKind::BigBannerTopRight, 1}},
         {{AdKind::HideBanner, 1}}},
        {"PanelAds",
         [](auto* go) { go->template AddComponent<game::PanelAds>(); },
         {{AdKind::Interstitial, 1},
          {AdKind::BigBannerTopLeft, 1},
          {AdKind::BigBannerTopRight, 1},
          {AdKind::HideAdIcon, 1}},
         {{AdKind::SmartBanner, 1}, {AdKind::AdIcon, 1}}},
        {"PrivacyPolicyAd",
         [](auto* go) { go->template AddComponent<game::PrivacyPolicyAd>(); },
         {{AdKind::HideBanner, 1}, {AdKind::HideAdIcon, 1}},
         {{AdKind::SmartBanner, 1}, {AdKind::AdIcon, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbanoAds::Install(nullptr);
        auto* go = engine::GameObject::Create(c.name);
        c.add(go);
        Frames(1);
        EXPECT_EQ(Now(2), c.opened);
        go->SetActive(false);
        // Counts are cumulative, so closing adds to opening. For LoadingAd the three opening kinds
        // stay at 1, and operator[] creates HideBanner at 0 before raising it to 1.
        Totals both = c.opened;
        for (auto [k, n] : c.closed) both[k] += n;
        EXPECT_EQ(Now(2), both);
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(AdPlacementsTest, NativeIconAndMoreAppsUseTheirAuthoredPlacementElseTheActiveScenes) {
    auto* go = engine::GameObject::Create("Panel");
    // Inactive while the indexes are set: on an active object these components ask as soon as they
    // are added, as PlainPanel shows below, which would be before sceneIndex is 5.
    go->SetActive(false);
    go->AddComponent<game::OrbanoNativeAd>()->sceneIndex = 5;
    go->AddComponent<game::MoreAppsAdIcon>()->sceneIndex = 5;
    go->SetActive(true);
    go->SetActive(false);
    EXPECT_EQ(Now(5), (Totals{{AdKind::NativeAd, 1},
                              {AdKind::HideNativeAd, 1},
                              {AdKind::MoreAppsAdIcon, 1},
                              {AdKind::MoreAppsHideAdIcon, 1}}));
    EXPECT_TRUE(Now(2).empty());
    engine::Object::DestroyImmediate(go);

    // Not authored: the active scene's placement, as every other request.
    game::OrbanoAds::Instance().SceneIndex = 3;
    auto* plain = engine::GameObject::Create("PlainPanel");
    plain->AddComponent<game::OrbanoNativeAd>();
    plain->AddComponent<game::OrbanoIconAd>();
    plain->AddComponent<game::MoreAppsAdIcon>();
    EXPECT_EQ(Now(3), (Totals{{AdKind::NativeAd, 1}, {AdKind::AdIcon, 1}, {AdKind::MoreAppsAdIcon, 1}}));
}

TEST_F(AdPlacementsTest, IconAdvertRefreshesEveryEightSecondsUntilHidden) {
    auto* go = engine::GameObject::Create("Icon");
    go->SetActive(false);
    go->AddComponent<game::OrbanoIconAd>()->sceneIndex = 4;
    go->SetActive(true);
    // 485 frames at 60 a second are 8.08 s: past the hide at 8 s (frame 480), short of the return
    // at 8.5 s (frame 510). The next 60 frames end at 545, beyond that return.
    Frames(60 * 8 + 5);  // hidden at 8 s, not yet back
    EXPECT_EQ(Now(4), (Totals{{AdKind::AdIcon, 1}, {AdKind::HideAdIcon, 1}}));
    Frames(60);  // back 0.5 s later
    EXPECT_EQ(Now(4), (Totals{{AdKind::AdIcon, 2}, {AdKind::HideAdIcon, 1}}));
    // Closing makes the second hide request. The 20 s that follow would hold two more rounds of
    // 8.5 s, so unchanged counts show that the timer has stopped.
    go->SetActive(false);
    Frames(60 * 20);  // stopped
    EXPECT_EQ(Now(4), (Totals{{AdKind::AdIcon, 2}, {AdKind::HideAdIcon, 2}}));
}

}  // namespace

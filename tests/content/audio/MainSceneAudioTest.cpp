// The main scene carries a sound manager under the level root, wired to the synthesized clips, and
// the menu theme plays as soon as it is made, without holding up the first frame.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Platform.h"
#include "content/Content.h"
#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/RunReport.h"
#include "game/audio/SoundsMan.h"
#include "game/track/LevelRoot.h"

namespace {

TEST(MainSceneAudio, TheMenuThemePlaysAsSoonAsItIsMade) {
    auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "main-scene-audio";
    std::filesystem::remove_all(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    {
        engine::Engine eng;
        ASSERT_TRUE(app::InstallPlatform(eng, {}));
        content::RegisterContent();
        engine::SceneManager::LoadScene(content::kMainSceneName);
        eng.Frame();

        game::SoundsMan* sm = game::SoundsMan::ExistingInstance();
        ASSERT_NE(sm, nullptr);
        EXPECT_EQ(sm->transform()->Parent(), game::LevelRoot::ExistingInstance()->transform());
        ASSERT_NE(sm->MusicSource()->Clip(), nullptr);
        EXPECT_EQ(sm->MusicSource()->Clip()->Name(), "musicMainMenu");
        EXPECT_TRUE(sm->MusicSource()->IsPlaying());
        // Every clip the manager and the cars ask for is there.
        for (const engine::AudioClipPtr* c : {&sm->click,          &sm->go,
                                              &sm->nitroExplosion, &sm->backToNormal,
                                              &sm->roadBlockHit,   &sm->missionCompleted,
                                              &sm->tankFire,       &sm->pickupCoin,
                                              &sm->pickupCoinS,    &sm->pickupMagnet,
                                              &sm->pickupShield,   &sm->pickupNitro,
                                              &sm->pickupGallon,   &sm->reachedMileStone,
                                              &sm->metersGood,     &sm->timeOutClip,
                                              &sm->explosion,      &sm->tankBlast,
                                              &sm->falshCar,       &sm->horn,
                                              &sm->dipper,         &sm->engineLoop,
                                              &sm->nitroStartClip, &sm->ingameMusic})
            EXPECT_NE(*c, nullptr);
        EXPECT_EQ(sm->bangs.size(), 3u);

        // The first frame does not wait for the theme: the source plays it from the frame it is made.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!sm->MusicSource()->Clip()->IsReady() && std::chrono::steady_clock::now() < deadline) {
            EXPECT_TRUE(sm->MusicSource()->IsPlaying());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(sm->MusicSource()->Clip()->IsReady());
        eng.RunFor(2.0);
        EXPECT_TRUE(sm->MusicSource()->IsPlaying());
        EXPECT_NEAR(sm->MusicSource()->Time(), 2.0f, 0.1f);
        nlohmann::json r;
        engine::RunReport::Fill(r);
        EXPECT_EQ(r["audio"]["backend"], "null");
        EXPECT_EQ(r["audio"]["sources_playing"], 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

/*
 * Steps a headless demo drive frame by frame for 20 km and checks the road, the block caches and
 * the final report. The track's relax settings are overridden before the first frame, and the
 * player is fetched from the track's controller after it. Each pass of the loop compares the new
 * position with the last one and with the end of the road. The counters in the track's stats are
 * judged once the loop is over.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameUtils.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"

namespace {

// The attract drive of world 0, 20 km at the demo car's top speed, with relax phases all along the run.
TEST(LongDrive, TheRoadIsAlwaysLaidAheadAndTheCachesStopGrowing) {
    app::Options o;
    o.headless = true;
    o.demo = true;
    o.seed = 11;
    auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "long-drive";
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    app::GameApp game(o);
    ASSERT_TRUE(game.Boot());
    engine::Engine* e = game.GetEngine();
    auto* track = engine::FindObjectOfType<game::EndlessTrack>();
    ASSERT_NE(track, nullptr);
    // World 0 stops relaxing after 2.5 km; this drive relaxes every 20 to 30 s for its whole length.
    track->relaxDeltaTimeMin = 20;
    track->relaxDeltaTimeMax = 30;
    // 1e9 m lies far beyond the 20 km driven, so this limit is not reached.
    track->noRelaxAfterMeters = 1e9f;
    e->Frame();
    game::EndlessPlayer* player = track->controller.get();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(track->gameStarted);

    const float minDistance = track->minDistance;
    float last = player->TrackPos();
    // -1 means not sampled yet; the loop fills it once, in the first frame past 5000 m, as the
    // baseline for the final comparison.
    int64_t copiesAt5km = -1;
    int frames = 0;
    // The frame limit keeps a stalled car from looping forever. At 1.5 m a frame the distance
    // takes about 13,334 frames, so 20000 leaves room.
    while (player->TrackPos() < 20000 && frames < 20000) {
        e->Frame();
        ++frames;
        float pos = player->TrackPos();
        float delta = pos - last;
        // The car moves at most 1.5 m per physics step, 0 or 1 steps per frame: never backwards, never a
        // jump.
        ASSERT_GE(delta, 0) << "at " << pos;
        ASSERT_LE(delta, 3.1f) << "at " << pos;
        ASSERT_GE(track->RoadEnd(), pos + minDistance - 3.1f) << "the road ends too soon at " << pos;
        last = pos;
        if (copiesAt5km < 0 && pos > 5000) copiesAt5km = track->stats.blockCopies;
    }
    EXPECT_GE(player->TrackPos(), 20000);
    auto* car = player->GetComponent<game::PlayerDynamics>();
    ASSERT_NE(car, nullptr) << "the demo drives the real player car";
    const double topSpeed = car->CurrentSpeed() * Korvex::GameUtils::ToMetersPerSecs;
    // The speed is read only at the end, so the 40 m also has to cover whatever the car lost while
    // getting up to it.
    EXPECT_NEAR(frames / 60.0 * topSpeed, player->TrackPos(), 40.0) << "at its top speed";
    EXPECT_EQ(track->stats.blockCopies, copiesAt5km)
        << "no block copy is made after the caches have warmed up";
    EXPECT_GE(track->stats.ambientChanges, 4);
    EXPECT_GE(track->stats.relaxPhases, 8);
    EXPECT_GT(track->stats.blocksPopped, 250);
    EXPECT_EQ(track->stats.drawFallbacks, 0);
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
    nlohmann::json report = game.Report();
    ASSERT_TRUE(report.contains("track"));
    for (const char* key : {"blocks_pushed", "blocks_popped", "block_copies", "track_position",
                            "ambient_changes", "relax_phases"})
        EXPECT_TRUE(report["track"].contains(key)) << key;
    EXPECT_NEAR(report["track"]["track_position"].get<double>(), player->TrackPos(), 1e-3);
}

}  // namespace

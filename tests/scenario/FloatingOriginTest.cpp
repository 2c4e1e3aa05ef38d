// Far along the road the scene moves back now and then (game::FloatingOrigin): through the shifts the
// attract drive reads on along the road as if nothing happened, the camera does not jump, and the
// spawner places what the same drive without the shifts places.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/WorldOrigin.h"
#include "game/core/GameTags.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/FloatingOrigin.h"

namespace {

struct Drive {
    std::unique_ptr<app::GameApp> game;
    engine::Engine* engine = nullptr;
    game::EndlessPlayer* player = nullptr;
    game::FloatingOrigin* origin = nullptr;
    engine::GameObject* car = nullptr;
    engine::GameObject* camera = nullptr;

    bool Boot(const std::string& name, bool shifts) {
        app::Options o;
        o.headless = true;
        o.demo = true;
        o.seed = 7;
        auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / name;
        std::filesystem::remove_all(dir);
        o.dataDir = dir.string();
        game = std::make_unique<app::GameApp>(o);
        if (!game->Boot()) return false;
        engine = game->GetEngine();
        origin = engine::FindObjectOfType<game::FloatingOrigin>();
        if (!origin) return false;
        if (!shifts) origin->shiftStep = 0;
        engine->Frame();
        auto* track = engine::FindObjectOfType<game::EndlessTrack>();
        player = track ? track->controller.get() : nullptr;
        car = engine::GameObject::FindWithTag(game::tags::Player);
        camera = engine::GameObject::FindWithTag(game::tags::MainCamera);
        return player && car && camera;
    }
    // Where the car stands in the frame the road began in.
    double AbsoluteZ() const { return car->transform()->Position().z + engine::WorldOrigin::OffsetZ(); }
};

// Road counts of a run: what the spawner placed (a spawner whose schedule missed a shift would stall
// or burst).
int Spawned(app::GameApp& game, const char* key) {
    return game.Report()["road"][key].get<int>();
}

TEST(FloatingOrigin, TheRoadTheCameraAndTheSpawnerReadOnThroughTheShifts) {
    Drive shifted, plain;
    ASSERT_TRUE(shifted.Boot("origin-shifted", true));
    float lastTrack = shifted.player->TrackPos();
    float lastGap = shifted.camera->transform()->Position().z - shifted.car->transform()->Position().z;
    double lastCameraZ = shifted.camera->transform()->Position().z;
    int lastShifts = 0, framesAtShift = 0;
    for (int f = 0; f < 10000; ++f) {
        shifted.engine->Frame();
        const float track = shifted.player->TrackPos();
        ASSERT_GE(track - lastTrack, 0) << "frame " << f;
        ASSERT_LE(track - lastTrack, 3.1f) << "frame " << f;
        // the straight road of world 0 runs along z from 0: its track position is the car's z
        ASSERT_NEAR(track, shifted.AbsoluteZ(), 0.05) << "frame " << f;
        // no jump in the picture: the camera keeps its place behind the car and moves on smoothly
        const float gap = shifted.camera->transform()->Position().z - shifted.car->transform()->Position().z;
        const double cameraZ = shifted.camera->transform()->Position().z + engine::WorldOrigin::OffsetZ();
        ASSERT_NEAR(gap, lastGap, 0.5f) << "frame " << f;
        ASSERT_GE(cameraZ - lastCameraZ, -0.5) << "frame " << f;
        ASSERT_LE(cameraZ - lastCameraZ, 3.5) << "frame " << f;
        if (shifted.origin->shifts != lastShifts) {
            lastShifts = shifted.origin->shifts;
            ++framesAtShift;
            EXPECT_LT(shifted.car->transform()->Position().z,
                      shifted.origin->shiftAt - shifted.origin->shiftStep + 5);
        }
        lastTrack = track, lastGap = gap, lastCameraZ = cameraZ;
    }
    EXPECT_GE(shifted.origin->shifts, 2) << "12 km: two shifts";
    EXPECT_EQ(framesAtShift, shifted.origin->shifts);
    EXPECT_LT(shifted.car->transform()->Position().z, shifted.origin->shiftAt)
        << "the car stays near the origin";
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
    const float shiftedTrack = shifted.player->TrackPos();
    const int traffic = Spawned(*shifted.game, "traffic_spawned"),
              coins = Spawned(*shifted.game, "coins_spawned"),
              gates = Spawned(*shifted.game, "checkpoints_spawned");
    shifted = Drive();

    // The same drive without the shifts: the same road behind the car and the same spawns along it. (The
    // two drift apart by a few metres: the plain run rounds its positions to a few millimetres out
    // there, which changes a lane choice now and then; a choice that puts the car behind a slower car for
    // a moment costs several metres.)
    ASSERT_TRUE(plain.Boot("origin-plain", false));
    for (int f = 0; f < 10000; ++f) plain.engine->Frame();
    EXPECT_EQ(plain.origin->shifts, 0);
    EXPECT_NEAR(shiftedTrack, plain.player->TrackPos(), 12.0f);
    EXPECT_NEAR(traffic, Spawned(*plain.game, "traffic_spawned"), 3);
    EXPECT_NEAR(coins, Spawned(*plain.game, "coins_spawned"), 10);
    EXPECT_EQ(gates, Spawned(*plain.game, "checkpoints_spawned"));
}

}  // namespace

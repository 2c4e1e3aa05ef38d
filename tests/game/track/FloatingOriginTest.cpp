// The race's own readings through a move of the scene (game::FloatingOrigin): the run's distance goes
// on without a jump and equals the road driven, and the road's mark still finds the car where it is.
#include "game/track/FloatingOrigin.h"

#include <gtest/gtest.h>

#include "engine/scene/WorldOrigin.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;

class FloatingOriginTest : public CarTest {};

TEST_F(FloatingOriginTest, TheRunsDistanceGoesOnThroughTheShiftsAndTheMarkFollows) {
    engine::GameObject* holder = engine::GameObject::Create("LevelRoot");
    auto* origin = holder->AddComponent<game::FloatingOrigin>();
    origin->shiftStep = 100;  // short steps, so that a few seconds of driving make several shifts
    origin->shiftAt = 150;
    MakeCar();
    StartRace();
    const float start = car->transform()->Position().z;
    float last = dyn->Distance();
    for (int f = 0; f < 720; ++f) {
        engine->Frame();
        const float d = dyn->Distance();
        ASSERT_GE(d - last, 0) << "frame " << f;
        ASSERT_LT(d - last, 3) << "frame " << f << ": no jump at a shift";
        last = d;
    }
    ASSERT_GE(origin->shifts, 2);
    const double driven = car->transform()->Position().z + engine::WorldOrigin::OffsetZ() - start;
    EXPECT_NEAR(dyn->Distance(), driven, 1e-3);
    EXPECT_LT(car->transform()->Position().z, origin->shiftAt) << "the car stays near the origin";
    // the mark under the car (100 km long, from the road's start) moved with the scene
    float l = 0, t = 0;
    mark->WorldToToken(Korvex::Vector3G(car->transform()->Position()), l, t);
    EXPECT_NEAR(l * mark->lengthOrRadius, start + driven, 1e-2);
    // a new run starts from the road's start again: the offset is forgotten
    holder->SendMessage(game::msg::OnStartGame);
    EXPECT_EQ(engine::WorldOrigin::OffsetZ(), 0);
}

}  // namespace

// The nitro's wind streaks in front of the race camera: they come with the car's nitro, stream and
// wrap, go when it ends or the run stops, and hold still while the game is paused.
#include "game/car/SpeedLines.h"

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;

class SpeedLinesTest : public CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        // the camera first: the car finds it by its tag
        camera = engine::GameObject::Create("Main Camera");
        camera->SetTag(game::tags::MainCamera);
        engine::GameObject* mesh = engine::GameObject::Create("SpeedLines");
        mesh->transform()->SetParent(camera->transform(), false);
        engine::MeshBuilder b;
        b.AddBox({0, 0, 10}, {0.05f, 0.05f, 2}, engine::Color::White());
        renderer = mesh->AddComponent<engine::MeshRenderer>(
            b.Build("Streak"), engine::MakeMaterial("Streak", engine::Color::White()));
        mesh->SetActive(false);
        lines = camera->AddComponent<game::SpeedLines>();
        lines->lines = mesh;
        MakeCar();
        Frames(2);
    }
    void Nitro(bool on) { car->SendMessage(game::msg::OnNitroActive, on); }
    bool Shown() const { return lines->lines->ActiveSelf(); }
    float Alpha() const { return renderer->Tint().a; }

    engine::GameObject* camera = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    game::SpeedLines* lines = nullptr;
};

TEST_F(SpeedLinesTest, TheCarsNitroBringsThemAndItsEndTakesThemAway) {
    EXPECT_FALSE(Shown()) << "no streaks before a nitro";
    Nitro(true);
    Frames(3);
    EXPECT_TRUE(Shown());
    EXPECT_GT(Alpha(), 0);
    EXPECT_LT(Alpha(), lines->maxAlpha) << "they fade in";
    Frames(60);
    EXPECT_FLOAT_EQ(Alpha(), lines->maxAlpha) << "full strength while the nitro burns";
    EXPECT_EQ(lines->burns, 1);
    Nitro(false);
    Frames(3);
    EXPECT_TRUE(Shown()) << "they fade out rather than vanish";
    Frames(60);
    EXPECT_FALSE(Shown()) << "faded out, the mesh is off and costs nothing";
}

TEST_F(SpeedLinesTest, TheyStreamTowardsTheCameraAndWrapWithinOnePeriod) {
    Nitro(true);
    float last = 0;
    int wraps = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        float z = lines->lines->transform()->LocalPosition().z;
        ASSERT_LE(z, 0.0f);
        ASSERT_GT(z, -lines->period);
        if (z > last) ++wraps;  // jumped back by one period
        last = z;
    }
    // ten seconds at streamSpeed over a period of `period` metres
    const int expected = static_cast<int>(10 * lines->streamSpeed / lines->period);
    EXPECT_NEAR(wraps, expected, 1);
}

TEST_F(SpeedLinesTest, TheEndOfTheRunFadesThemAndAPauseHoldsThem) {
    Nitro(true);
    Frames(30);
    engine::Time::SetTimeScale(0);
    const float z = lines->lines->transform()->LocalPosition().z, alpha = Alpha();
    Frames(30);
    EXPECT_FLOAT_EQ(lines->lines->transform()->LocalPosition().z, z) << "paused: no stream";
    EXPECT_FLOAT_EQ(Alpha(), alpha);
    engine::Time::SetTimeScale(1);
    camera->SendMessage(game::msg::OnEndRunning);
    Frames(90);
    EXPECT_FALSE(Shown()) << "a run that stops mid-burn leaves no streaks behind";
}

}  // namespace

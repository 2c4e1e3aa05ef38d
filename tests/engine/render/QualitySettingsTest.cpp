// The quality level decides how far the cameras draw (and so what they cull); each engine starts at the
// full level.
#include "engine/render/QualitySettings.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::QualitySettings;

class QualitySettingsTest : public testsupport::EngineTest {};

TEST_F(QualitySettingsTest, TheLevelSetsTheShareOfTheFarPlaneThatIsDrawn) {
    auto* go = engine::GameObject::Create("Cam");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetFarClipPlane(1000);
    go->transform()->LookAt({0, 0, 10});
    // A small box 800 m ahead: inside the full far plane, beyond the lighter levels' share of it.
    const engine::Bounds box({0, 0, 800}, {2, 2, 2});
    const struct {
        int level;
        bool visible;
    } cases[] = {{3, true}, {2, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        EXPECT_EQ(cam->IsVisible(box), c.visible) << "level " << c.level;
    }
    EXPECT_EQ(cam->FarClipPlane(), 1000) << "the camera's own setting is left as it was";
}

TEST_F(QualitySettingsTest, OutOfRangeLevelsAreClampedAndANewEngineStartsAtTheFullLevel) {
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kLevels - 1);
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_STREQ(QualitySettings::LevelName(QualitySettings::GetQualityLevel()), "Ultra");
    QualitySettings::SetQualityLevel(-2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_STREQ(QualitySettings::LevelName(0), "Low");
    engine.reset();
    engine = std::make_unique<engine::Engine>(config);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

}  // namespace

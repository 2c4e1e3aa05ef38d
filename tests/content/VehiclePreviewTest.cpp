// The garage turntable preview frames the whole car on landscape and portrait screens.
#include <gtest/gtest.h>

#include "content/VehiclePreview.h"
#include "content/art/VehicleArt.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

class VehiclePreviewTest : public testsupport::EngineTest {
protected:
    // The screen size is set through a static call, so the portrait 720x1280 of the last pass
    // would otherwise carry over into whatever test runs next in the same process.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Screen::SetSize(1280, 720);
    }
};

TEST_F(VehiclePreviewTest, TheWholeCarIsInThePictureOnEveryScreenShape) {
    struct Screen {
        int w, h;
    } screens[] = {{1280, 720}, {720, 1280}};
    for (const Screen& sc : screens) {
        for (int car : {1, 5, 7}) {
            SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h) + " car " + std::to_string(car));
            engine::Screen::SetSize(sc.w, sc.h);
            content::VehiclePreviewOptions o;
            o.index = car;
            content::BuildVehiclePreview(o);
            Frames(1);
            engine::Camera* cam = engine::Camera::main();
            ASSERT_NE(cam, nullptr);
            engine::GameObject* model = engine::GameObject::Find("PreviewCar");
            ASSERT_NE(model, nullptr);
            // Every vertex the player sees (not the shadow on the floor).
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            // If no vertex is visited, the bounds keep their start values of 1e9 and -1e9. The
            // width is then negative and the middle 0, so the centring and width checks fail
            // instead of passing on an empty model.
            for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>()) {
                if (r->gameObject()->Name() == "Shadow") continue;
                for (const engine::MeshVertex& v : r->GetMesh()->Vertices()) {
                    // Vertices are stored in the mesh's own space, so each renderer's own
                    // transform takes them to the world before the camera turns them into pixels.
                    engine::Vec3 p = cam->WorldToScreenPoint(r->transform()->TransformPoint(v.position));
                    minX = std::min(minX, p.x);
                    maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y);
                    maxY = std::max(maxY, p.y);
                }
            }
            EXPECT_GE(minX, 0);
            EXPECT_LE(maxX, static_cast<float>(sc.w));
            EXPECT_GE(minY, 0);
            EXPECT_LE(maxY, static_cast<float>(sc.h));
            // Centred, and big enough to look at.
            EXPECT_NEAR(0.5f * (minX + maxX), 0.5f * static_cast<float>(sc.w),
                        0.12f * static_cast<float>(sc.w));
            // At 1280 wide the car must span more than 640 pixels with its middle within 153.6 of
            // 640; at 720 wide the figures are 360 and 86.4. Height has no such minimum, it only
            // has to fit.
            EXPECT_GT(maxX - minX, 0.5f * static_cast<float>(sc.w));
            // The next pass looks up the camera and "PreviewCar" afresh, so this pass's objects
            // have to be gone at once or the lookups could return the old ones.
            for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
                engine::Object::DestroyImmediate(root);
        }
    }
}

}  // namespace

// The garage's pictures: the thumbnails drawn on the CPU from the car models, the booster and pickup
// icons, and the stage's camera that puts the turntable's car where the page leaves room for it.
#include <gtest/gtest.h>

#include <set>

#include "content/CarPrefabs.h"
#include "content/CarThumbnails.h"
#include "content/GameIcons.h"
#include "content/GarageStage.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/screens/UIGaragePage.h"
#include "support/EngineFixture.h"

namespace {

using testsupport::EngineTest;

// Checks generated pictures by their pixels and the garage camera by projecting the car's vertices
// to the screen. The picture tests read RGBA buffers, four bytes a pixel, and use the alpha byte
// to tell drawn ground from clear ground: for a plain box, for the car thumbnails and for the
// pickup icons. The stage test builds stage, page and camera by hand, asks the page for a view and
// measures where the car lands. It changes the global screen size, which its fixture puts back
// afterwards.
int Alpha(const std::vector<uint8_t>& rgba, int w, int x, int y) {
    return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3];
}

TEST_F(EngineTest, AModelPictureIsTheModelOnAClearGroundFittedToThePicture) {
    engine::MeshBuilder b;
    // Half a unit up with a height of one, the box stands on the ground from y 0 to 1. Its red
    // comes from the vertices and the material is white, so the picture must show the mesh's own
    // colour.
    b.AddBox({0, 0.5f, 0}, {2, 1, 4}, engine::Color(1, 0, 0));
    auto* go = engine::GameObject::Create("Box");
    go->AddComponent<engine::MeshRenderer>(b.Build("Box"),
                                           engine::MakeMaterial("Red", engine::Color::White()));
    const int w = 64, h = 40;
    const std::vector<uint8_t> px = content::RenderModelPicture(*go, w, h);
    ASSERT_EQ(px.size(), static_cast<size_t>(w * h * 4));
    EXPECT_EQ(Alpha(px, w, 0, 0), 0);
    EXPECT_EQ(Alpha(px, w, w - 1, h - 1), 0);
    // The byte offset of the middle pixel: (20 * 64 + 32) * 4 = 5248.
    const uint8_t* mid = px.data() + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    EXPECT_EQ(mid[3], 255);
    // Red is only given a lower bound, since shading may darken it, while green must be exactly 0
    // because the box has none to shade.
    EXPECT_GT(mid[0], 80);
    EXPECT_EQ(mid[1], 0);
    // Fitted: the box reaches near the picture's sides (less the margin), not a speck in the middle.
    int left = w, right = -1;
    // Scans the middle row for its first and last mostly opaque pixel. With nothing drawn, left
    // stays 64 and right stays -1, and both checks below fail; a fitted box has to start before x
    // 16 and end after x 48.
    for (int x = 0; x < w; ++x)
        if (Alpha(px, w, x, h / 2) > 128) left = std::min(left, x), right = std::max(right, x);
    EXPECT_LT(left, w / 4);
    EXPECT_GT(right, 3 * w / 4);
    // Nothing to draw: a clear picture.
    auto* empty = engine::GameObject::Create("Empty");
    // Starting at 3 and stepping by 4 visits the alpha bytes alone.
    for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(content::RenderModelPicture(*empty, w, h)[i], 0);
}

TEST_F(EngineTest, EveryCarHasAThumbnailOfItsOwnFromItsModel) {
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(i);
        auto sprite = content::CarThumbnail(i);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Name(), std::string(content::PlayerCarPrefabName(i)) + "_Thumb");
        // Compares the sprites themselves, not their pixels: a second request has to hand back the
        // same object.
        EXPECT_EQ(content::CarThumbnail(i), sprite) << "made once";
        const auto& tex = sprite->Texture();
        int opaque = 0;
        for (size_t k = 3; k < tex.pixels.size(); k += 4) opaque += tex.pixels[k] > 128 ? 1 : 0;
        // The part of the picture the car covers. The bounds catch both a nearly blank picture and
        // one where the car fills the frame or the ground is not clear.
        const float share = static_cast<float>(opaque) / static_cast<float>(tex.width * tex.height);
        EXPECT_GT(share, 0.15f);
        EXPECT_LT(share, 0.9f);
        // Whole pixel buffers go into the set, so two cars with identical pictures collapse into
        // one entry and the count below comes out short.
        seen.insert(tex.pixels);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(content::kPlayerCarCount)) << "no two thumbnails alike";
    // The model built for the picture is gone again.
    EXPECT_EQ(engine::GameObject::Find("ThumbnailModel"), nullptr);
}

TEST_F(EngineTest, EachBoosterAndPickupHasADrawnIcon) {
    std::set<std::string> names;
    for (int t = 0; t < 5; ++t) names.insert(content::BoosterIcon(static_cast<game::BoosterType>(t))->Name());
    EXPECT_EQ(names.size(), 5u);
    for (game::PoolObjectType k : {game::PoolObjectType::BonusCoin, game::PoolObjectType::BonusCoinSpecial,
                                   game::PoolObjectType::BonusGallon}) {
        auto icon = content::PickupIcon(k);
        ASSERT_TRUE(icon);
        int opaque = 0;
        // Counts any pixel that is not fully clear, a looser test than the thumbnails' 128, so
        // soft edges count as drawn.
        for (size_t i = 3; i < icon->Texture().pixels.size(); i += 4) opaque += icon->Texture().pixels[i] > 0;
        EXPECT_GT(opaque, 1000) << icon->Name();
    }
}

class GarageStageTest : public EngineTest {
protected:
    // The screen size is global and the portrait case leaves it at 720x1280 if an assertion ends
    // the test there, so it is restored here and not at the end of the test body.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Screen::SetSize(1280, 720);
    }
};

TEST_F(GarageStageTest, TheCameraShowsTheWholeCarWhereThePageLeavesRoomOnEveryScreenShape) {
    content::RegisterCarPrefabs();
    struct Case {
        int w, h;
        engine::Vec2 point;
        float share;
        int car;
    } cases[] = {{1280, 720, {0.36f, 0.53f}, 0.56f, 0},
                 {720, 1280, {0.5f, 0.7f}, 0.5f, 4},
                 {1280, 720, {0.36f, 0.53f}, 0.56f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " car " + std::to_string(c.car));
        engine::Screen::SetSize(c.w, c.h);
        const content::GarageStage stage = content::BuildGarageStage();
        stage.root->SetActive(true);
        // The car as the garage shows it: its preview prefab (lamps off) on the turntable.
        const engine::PrefabPtr preview =
            engine::PrefabRegistry::Get(std::string(content::PlayerCarPrefabName(c.car)) + "_Preview");
        ASSERT_TRUE(preview);
        engine::GameObject* model = engine::Instantiate(*preview, stage.turntable->transform());
        auto* page = engine::GameObject::Create("Page")->AddComponent<game::UIGaragePage>();
        page->stage = stage.root;
        page->carScreenPoint = c.point;
        page->carScreenShare = c.share;
        // The page gets a single measured size, taken from the model on the turntable, instead of
        // a list with one for each car.
        page->previewSize.assign(1, game::UIGaragePage::MeasurePreview(*model));
        EXPECT_GT(page->previewSize[0].radius, 1.5f);
        EXPECT_LT(page->previewSize[0].radius, 5.0f) << "the car, not the light it throws";
        // The view depends on the aspect ratio: about 1.78 for 1280x720 and 0.56 for 720x1280.
        const auto view = page->StageView(static_cast<float>(c.w) / static_cast<float>(c.h));
        auto* camGo = engine::GameObject::Create("Cam");
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->SetFieldOfView(page->cameraFov);
        camGo->transform()->SetPosition(view.position);
        camGo->transform()->LookAt(view.target);
        // The stage stands far from any road.
        EXPECT_LT(stage.root->transform()->Position().x, -1000);

        // The bounds start inside out, so the first projected vertex sets all four.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>()) {
            // The shadow is not part of the car's body and would stretch the bounds.
            if (r->gameObject()->Name() == "Shadow") continue;
            for (const auto& v : r->GetMesh()->Vertices()) {
                // Takes a vertex from the mesh's space to the world and on to screen pixels. A
                // depth of 0 or less would mean a point behind the camera, whose x and y say
                // nothing about where it is seen.
                const engine::Vec3 s = cam->WorldToScreenPoint(r->transform()->TransformPoint(v.position));
                ASSERT_GT(s.z, 0);
                minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
                minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
            }
        }
        EXPECT_GT(minX, 0);
        EXPECT_LT(maxX, c.w);
        EXPECT_GT(minY, 0);
        EXPECT_LT(maxY, c.h);
        // The middle of the bounds as a fraction of the screen. For 0.36 of 1280 pixels the target
        // is about 461, give or take 102.
        EXPECT_NEAR(0.5f * (minX + maxX) / c.w, c.point.x, 0.08f);
        EXPECT_NEAR(0.5f * (minY + maxY) / c.h, c.point.y, 0.08f);
        EXPECT_GT((maxX - minX) / c.w, 0.2f) << "big enough to see";
        // No frame runs between cases, so the objects are destroyed at once; left alive, they
        // would still be there when the next case builds its own.
        engine::Object::DestroyImmediate(stage.root);
        engine::Object::DestroyImmediate(page->gameObject());
        engine::Object::DestroyImmediate(camGo);
    }
}

}  // namespace

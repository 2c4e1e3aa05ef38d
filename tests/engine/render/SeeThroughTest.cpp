// A camera looking through the objects that come between it and what it follows: they are drawn
// faded while in the way, solid again afterwards, and nothing but the frame's draw lists changes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec3;

constexpr int kTrafficLayer = 11;

class SeeThroughTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        render = engine->AddSubsystem(std::make_unique<engine::RenderSystem>());
        render->SetBuildDrawListsWhenHeadless(true);
        mat = engine::MakeMaterial("Paint", engine::Color(0.8f, 0.2f, 0.2f));
        GameObject* go = GameObject::Create("Cam");
        go->SetTag("MainCamera");
        cam = go->AddComponent<Camera>();
        cam->SetFieldOfView(100);
        go->transform()->SetPosition(kEye);
        go->transform()->LookAt(kCar);
        Camera::SeeThrough see;
        see.enabled = true;
        see.target = kCar;
        see.layers = 1 << kTrafficLayer;
        see.radius = 1.0f;
        see.nearDistance = 3.0f;
        see.alpha = 0.3f;
        cam->SetSeeThrough(see);
    }
    // An object of `layer` at `pos` whose only part is a box of `size`, on a child as vehicle models are.
    MeshRenderer* Vehicle(Vec3 pos, Vec3 size, int layer = kTrafficLayer) {
        GameObject* root = GameObject::Create("Vehicle");
        root->SetLayer(layer);
        root->transform()->SetPosition(pos);
        return Part(root, {0, 0, 0}, size);
    }
    MeshRenderer* Part(GameObject* root, Vec3 local, Vec3 size) {
        GameObject* part = GameObject::Create("Part");
        part->transform()->SetParent(root->transform(), false);
        part->transform()->SetLocalPosition(local);
        part->transform()->SetLocalScale(size);
        return part->AddComponent<MeshRenderer>(engine::meshes::UnitBox(), mat);
    }
    // The alpha `r` is drawn with this frame, and whether in the blended pass; alpha -1 when not drawn.
    std::pair<float, bool> Drawn(const MeshRenderer* r) {
        const engine::RenderFrame& f = render->LastFrame();
        const Vec3 p = r->transform()->Position();
        for (const auto* list : {&f.opaque, &f.transparent})
            for (const engine::DrawBatch& b : *list)
                for (uint32_t i = 0; i < b.instanceCount; ++i) {
                    const engine::InstanceData& inst = f.instances[b.firstInstance + i];
                    if (std::abs(inst.model[12] - p.x) < 1e-4f && std::abs(inst.model[13] - p.y) < 1e-4f &&
                        std::abs(inst.model[14] - p.z) < 1e-4f)
                        return {inst.tint.a, list == &f.transparent};
                }
        return {-1.0f, false};
    }

    static constexpr Vec3 kEye{0, 3, -8};
    static constexpr Vec3 kCar{0, 0.7f, 0};
    engine::RenderSystem* render = nullptr;
    engine::MaterialPtr mat;
    Camera* cam = nullptr;
};

TEST_F(SeeThroughTest, ObjectsInTheWayOfTheCarAreDrawnFadedOthersSolid) {
    struct Case {
        const char* what;
        Vec3 pos, size;
        int layer;
        bool faded;
    };
    const Case cases[] = {
        {"a lorry between the camera and the car", {0, 1.5f, -3}, {2.5f, 3, 3}, kTrafficLayer, true},
        {"a lorry whose side comes within the radius of the sight line",
         {1.9f, 1.5f, -3},
         {2.5f, 3, 3},
         kTrafficLayer,
         true},
        {"a lorry in the next lane but one", {7, 1.5f, -3}, {2.5f, 3, 3}, kTrafficLayer, false},
        {"a car ahead of the car", {0, 0.7f, 8}, {2, 1.4f, 4}, kTrafficLayer, false},
        {"a car just beside the camera", {1.6f, 3, -6}, {1, 1, 1}, kTrafficLayer, true},
        {"a gantry over the road, not on a see-through layer", {0, 1.5f, -3}, {2.5f, 3, 3}, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* r = Vehicle(c.pos, c.size, c.layer);
        Frames(1);
        const auto [alpha, blended] = Drawn(r);
        ASSERT_GE(alpha, 0.0f) << "not drawn at all";
        EXPECT_EQ(blended, c.faded);
        EXPECT_FLOAT_EQ(alpha, c.faded ? 0.3f : 1.0f);
        EXPECT_EQ(render->LastFrameStats().fadedRenderers, c.faded ? 1 : 0);
        EXPECT_FLOAT_EQ(r->Tint().a, 1.0f) << "the renderer's own colour is left alone";
        GameObject::Destroy(r->transform()->Root()->gameObject());
        Frames(1);
    }
}

TEST_F(SeeThroughTest, TheWholeObjectFadesAndTurnsSolidOnceOutOfTheWay) {
    MeshRenderer* trailer = Vehicle({0, 1.5f, -2.5f}, {2.5f, 3, 4});
    GameObject* lorry = trailer->transform()->Root()->gameObject();
    MeshRenderer* cab = Part(lorry, {0, 0, 5}, {2.5f, 3, 2});  // wholly off the sight line
    MeshRenderer* other = Vehicle({7, 1.5f, -4}, {2.5f, 3, 3});
    Frames(1);
    EXPECT_TRUE(Drawn(trailer).second);
    EXPECT_TRUE(Drawn(cab).second) << "the cab fades with its trailer";
    EXPECT_FALSE(Drawn(other).second);
    EXPECT_EQ(render->LastFrameStats().fadedRenderers, 2);

    // A pooled lorry sits under its pool's holder, on no see-through layer: it still fades as a whole.
    GameObject* holder = GameObject::Create("Pool");
    lorry->transform()->SetParent(holder->transform(), true);
    Frames(1);
    EXPECT_TRUE(Drawn(trailer).second);
    EXPECT_TRUE(Drawn(cab).second);

    // The lorry moves off into the far lane: drawn solid again, in the opaque pass.
    lorry->transform()->SetPosition({-7, 1.5f, -2.5f});
    Frames(1);
    EXPECT_EQ(Drawn(trailer), std::make_pair(1.0f, false));
    EXPECT_EQ(Drawn(cab), std::make_pair(1.0f, false));
    EXPECT_EQ(render->LastFrameStats().fadedRenderers, 0);

    // Back in the way, but the camera no longer looks through anything.
    lorry->transform()->SetPosition({0, 1.5f, -2.5f});
    Camera::SeeThrough off = cam->GetSeeThrough();
    off.enabled = false;
    cam->SetSeeThrough(off);
    Frames(1);
    EXPECT_EQ(Drawn(trailer), std::make_pair(1.0f, false));
}

}  // namespace

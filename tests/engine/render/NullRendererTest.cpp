// The renderer's front end without a GPU: bounds, culling, batching, the main camera, settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/RunReport.h"

#include "engine/core/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace {

using engine::Bounds;
using engine::Camera;
using engine::GameObject;
using engine::MeshRenderer;
using engine::RenderSystem;
using engine::Vec3;

// Runs the renderer's front end with no window and checks what it would hand to a GPU. The fixture
// adds a RenderSystem to the engine and turns draw lists on. A typical test places a camera and
// boxes, advances the engine with Frames, then reads the batches from LastFrame and the counts
// from LastFrameStats; others question cameras, bounds or settings directly. RenderSettings and
// Screen are static state shared by the tests, so a test that changes them puts them back or sets
// every value it relies on.
class NullRendererTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the next line already goes through the fixture's
        // engine pointer.
        EngineTest::SetUp();
        render = engine->AddSubsystem(std::make_unique<RenderSystem>());
        // With this switched off a headless frame has no batches and its counts stay at zero, so
        // the tests that count draws depend on it.
        render->SetBuildDrawListsWhenHeadless(true);
        mat = engine::MakeMaterial("Grey", engine::Color(0.5f, 0.5f, 0.5f));
    }
    // The default tag makes the new camera eligible as Camera::main; pass another tag to get a
    // camera that is not. The position is set before LookAt because the viewing direction is taken
    // from where the camera stands.
    Camera* MakeCamera(Vec3 pos, Vec3 lookAt, const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Cam");
        go->SetTag(tag);
        auto* c = go->AddComponent<Camera>();
        go->transform()->SetPosition(pos);
        go->transform()->LookAt(lookAt);
        return c;
    }
    // Boxes made without a material all share mat as well as the unit box mesh, which is what lets
    // them fall into one batch. Pass a material to force a separate one.
    MeshRenderer* Box(Vec3 pos, engine::MaterialPtr m = nullptr) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPosition(pos);
        return go->AddComponent<MeshRenderer>(engine::meshes::UnitBox(), m ? m : mat);
    }
    // Borrowed: the engine owns the subsystem, so this pointer is good only as long as that engine
    // lives.
    RenderSystem* render = nullptr;
    engine::MaterialPtr mat;
};

TEST_F(NullRendererTest, WorldBoundsFollowTheTransformAndTheMesh) {
    MeshRenderer* r = Box({10, 0, 5});
    // The mesh is one unit along each edge and extents are half sizes, so a scale of 2, 4, 6 gives
    // extents of 1, 2, 3.
    r->transform()->SetLocalScale({2, 4, 6});
    Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4);
    EXPECT_NEAR(b.extents.x, 1, 1e-4);
    EXPECT_NEAR(b.extents.y, 2, 1e-4);
    EXPECT_NEAR(b.extents.z, 3, 1e-4);
    // A quarter turn about y swaps the x and z extents; moving the parent moves the box.
    r->transform()->SetLocalRotation(engine::Quat::Euler(0, 90, 0));
    b = r->WorldBounds();
    EXPECT_NEAR(b.extents.x, 3, 1e-3);
    EXPECT_NEAR(b.extents.z, 1, 1e-3);
    GameObject* parent = GameObject::Create("Parent");
    // The parent still stands at the origin when the box is attached, so the box stays at z 5 and
    // moving the parent to z 100 brings it to 105.
    r->transform()->SetParent(parent->transform(), true);
    parent->transform()->SetPosition({0, 0, 100});
    EXPECT_NEAR(r->WorldBounds().center.z, 105, 1e-3);
    // Without a mesh: an empty box at the object's position.
    r->SetMesh(nullptr);
    EXPECT_EQ(r->WorldBounds().extents, Vec3::Zero());
}

TEST_F(NullRendererTest, CullsRenderersOutsideTheViewVolume) {
    Camera* cam = MakeCamera({0, 2, 0}, {0, 2, 10});
    cam->SetFarClipPlane(500);
    struct Case {
        Vec3 pos;
        bool visible;
        const char* what;
    } cases[] = {
        {{0, 0, 20}, true, "ahead"},
        {{0, 0, -20}, false, "behind"},
        {{200, 0, 20}, false, "far to the side"},
        {{0, 0, 800}, false, "beyond the far plane"},
        {{0, 0, 499.8f}, true, "straddling the far plane"},
        {{0, 40, 10}, false, "far above"},
    };
    // One box exists at a time, so the counts must be exactly 1 and 0 or the reverse. The
    // straddling box is centred at 499.8 with a half size of 0.5, so it reaches from 499.3 to
    // 500.3 and counts as visible because part of it lies before the far plane at 500.
    for (const Case& c : cases) {
        MeshRenderer* r = Box(c.pos);
        Frames(1);
        const auto& s = render->LastFrameStats();
        EXPECT_EQ(s.visibleRenderers, c.visible ? 1 : 0) << c.what;
        EXPECT_EQ(s.culledRenderers, c.visible ? 0 : 1) << c.what;
        // The camera's own test must agree with the culling done for the frame.
        EXPECT_EQ(cam->IsVisible(r->WorldBounds()), c.visible) << c.what;
        // Destroyed at once, since a box left over from this case would be counted in the next
        // one.
        engine::Object::DestroyImmediate(r->gameObject());
    }
}

// The plane drawn with is the nearer of the camera's own and the draw distance, where 0 means no
// limit: 300 against 500 gives 300, 900 against 500 gives 500. The boxes at 200 and 400 lie on
// either side of 300, so their visibility shows which plane is in force.
TEST_F(NullRendererTest, ThePlayersDrawDistanceBringsTheFarPlaneInAndFadesTheSceneBeforeIt) {
    using RS = engine::RenderSettings;
    Camera* cam = MakeCamera({0, 2, 0}, {0, 2, 10});
    cam->SetFarClipPlane(500);
    MeshRenderer* nearBox = Box({0, 0, 200});
    MeshRenderer* farBox = Box({0, 0, 400});
    struct Case {
        const char* what;
        bool sceneFog;  // the world's own linear fog, ending at 450 m
        float drawDistance;
        float reach;         // the far plane drawn with
        bool farVisible;     // the box at 400 m
        float fogEndAtMost;  // the frame's fog ends by then (0: no fog)
    } cases[] = {
        {"no setting, no fog", false, 0, 500, true, 0},
        {"near, no fog of its own: fog is added", false, 300, 300, false, 300},
        {"near over a longer fog: the fog ends sooner", true, 300, 300, false, 300},
        {"a draw distance beyond the camera changes nothing", false, 900, 500, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes all the fog settings and the draw distance, so nothing carries over
        // from the case before.
        RS::SetFog(c.sceneFog);
        RS::SetFogMode(RS::FogMode::Linear);
        RS::SetFogStartDistance(100);
        RS::SetFogEndDistance(450);
        RS::SetDrawDistance(c.drawDistance);
        Frames(1);
        EXPECT_FLOAT_EQ(cam->EffectiveFarClipPlane(), c.reach);
        EXPECT_EQ(cam->IsVisible(farBox->WorldBounds()), c.farVisible);
        EXPECT_TRUE(cam->IsVisible(nearBox->WorldBounds()));
        EXPECT_FLOAT_EQ(cam->FarClipPlane(), 500) << "the camera's own far plane is kept";
        const engine::RenderFrame& f = render->LastFrame();
        if (c.fogEndAtMost > 0) {
            EXPECT_TRUE(f.fog);
            EXPECT_LE(f.fogEnd, c.fogEndAtMost);
            // Holds for added fog too: bringing the end in to 300 or less must still leave a start
            // in front of it.
            EXPECT_LT(f.fogStart, f.fogEnd);
        } else {
            // When the draw distance does not shorten the view, the frame has fog only if the
            // scene asked for it.
            EXPECT_EQ(f.fog, c.sceneFog);
        }
    }
    RS::SetDrawDistance(0);
    RS::SetFog(false);
}

TEST_F(NullRendererTest, RenderersSharingMeshAndMaterialDrawAsOneInstancedBatch) {
    MakeCamera({0, 5, -10}, {0, 0, 20});
    // Five columns at x -4, -2, 0, 2 and 4, with z running from 10 to 59, all in front of the
    // camera so that none of the 50 is culled.
    for (int i = 0; i < 50; ++i) Box({static_cast<float>(i % 5) * 2 - 4, 0, 10.0f + static_cast<float>(i)});
    auto red = engine::MakeMaterial("Red", engine::Color(1, 0, 0));
    for (int i = 0; i < 3; ++i) Box({0, 0, 30.0f + static_cast<float>(i)}, red);
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 0, 15});
    engine::CreateBlobShadow(car->transform(), {2, 4});
    Frames(1);
    const engine::RenderFrame& f = render->LastFrame();
    ASSERT_EQ(f.opaque.size(), 2u);
    uint32_t counts[2] = {f.opaque[0].instanceCount, f.opaque[1].instanceCount};
    // Sorted by size because the order of the batches follows depth, which is not what this test
    // is about.
    std::sort(std::begin(counts), std::end(counts));
    EXPECT_EQ(counts[0], 3u);
    EXPECT_EQ(counts[1], 50u);
    ASSERT_EQ(f.transparent.size(), 1u) << "the blob shadow draws after the opaque scene";
    EXPECT_EQ(f.transparent[0].material, engine::BlobShadowMaterial().get());
    // The 50 grey boxes, 3 red ones and 1 shadow share a single instance array; each batch points
    // into it.
    EXPECT_EQ(f.instances.size(), 54u);
    const auto& s = render->LastFrameStats();
    EXPECT_EQ(s.drawCalls, 3);
    // 53 boxes of 12 triangles each plus the 2 of the shadow quad, 638 in all. Instancing lowers
    // the draw calls to 3 but not the triangle count.
    EXPECT_EQ(s.triangles, 53 * 12 + 2);

    // A tint keeps the batch; a disabled renderer or an inactive object leaves it.
    MeshRenderer* one = Box({0, 0, 12});
    one->SetTint(engine::Color(0, 1, 0));
    Frames(1);
    EXPECT_EQ(render->LastFrame().opaque.size(), 2u);
    // The 54 from before plus the tinted box. It has a colour of its own, yet the opaque scene
    // still needs only two batches.
    EXPECT_EQ(render->LastFrameStats().visibleRenderers, 55);
    one->SetEnabled(false);
    car->SetActive(false);
    Frames(1);
    // Disabling the tinted box takes one from 55, and deactivating the car takes the shadow below
    // it, which leaves 53.
    EXPECT_EQ(render->LastFrameStats().visibleRenderers, 53);
    EXPECT_TRUE(render->LastFrame().transparent.empty());
}

TEST_F(NullRendererTest, SkyParticlesAndLayersCountInTheFrame) {
    Camera* cam = MakeCamera({0, 2, 0}, {0, 2, 10});
    Box({0, 0, 10});
    MeshRenderer* hidden = Box({1, 0, 10});
    hidden->gameObject()->SetLayer(8);
    // Clears bit 8 and keeps every other layer, so only the second box disappears although it
    // stands in plain view.
    cam->SetCullingMask(~(1 << 8));
    engine::RenderSettings::SetSkybox(
        engine::MakeMaterial("Sky", engine::Color::White(), engine::Material::Shader::Sky));
    GameObject* fx = GameObject::Create("Fx");
    fx->transform()->SetPosition({0, 1, 8});
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    // No emission over time, so the particles in the frame are exactly the 7 emitted by hand.
    ps->emission().rateOverTime = 0;
    ps->Emit(7);
    Frames(1);
    const auto& s = render->LastFrameStats();
    EXPECT_EQ(s.visibleRenderers, 1) << "layer 8 is masked out";
    EXPECT_EQ(s.particles, 7);
    EXPECT_EQ(s.drawCalls, 3) << "sky, one batch, one particle system";
    // Solid-colour cameras skip the sky.
    cam->SetClearFlags(Camera::CameraClearFlags::SolidColor);
    Frames(1);
    EXPECT_EQ(render->LastFrame().sky, nullptr);
}

TEST_F(NullRendererTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // An enabled camera without the tag must never be picked, not even when it is the only one.
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 1}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(), main);
    // Switching off the component and deactivating its object are separate ways to lose the main
    // camera, and each must be undone before the other is tried. The untagged camera does not step
    // in meanwhile.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->SetEnabled(true);
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), main);
    engine::Object::DestroyImmediate(main->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    // Destroying a camera also takes it off the list, where the untagged one remains.
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
    EXPECT_EQ(Camera::AllCameras()[0], other);
}

TEST_F(NullRendererTest, WorldToScreenPointPutsTheLookAtPointInTheMiddle) {
    // Fixes the middle of the screen at 400, 300. The size is static and is set to 1280 by 720
    // again at the end of the test.
    engine::Screen::SetSize(800, 600);
    Camera* cam = MakeCamera({0, 10, -10}, {0, 0, 20});
    Vec3 p = cam->WorldToScreenPoint({0, 0, 20});
    EXPECT_NEAR(p.x, 400, 0.5);
    EXPECT_NEAR(p.y, 300, 0.5);
    EXPECT_GT(p.z, 0);
    // Right of the camera is right on the screen; above is up.
    EXPECT_GT(cam->WorldToScreenPoint({5, 0, 20}).x, 400);
    EXPECT_GT(cam->WorldToScreenPoint({0, 5, 20}).y, 300);
    engine::Screen::SetSize(1280, 720);
}

TEST_F(NullRendererTest, FogFactorFollowsTheModeAndSettingsResetAtShutdown) {
    using RS = engine::RenderSettings;
    RS::SetFog(false);
    EXPECT_EQ(RS::FogFactor(1000), 1.0f);
    RS::SetFog(true);
    RS::SetFogMode(RS::FogMode::Linear);
    RS::SetFogStartDistance(10);
    RS::SetFogEndDistance(110);
    // A factor of 1 is no fog and 0 is full fog. Linear fog gives (end - distance) / (end -
    // start), so 60 gives 50 / 100 = 0.5, while 5 would give 1.05 and 200 would give -0.9, which
    // are clamped to 1 and 0.
    EXPECT_FLOAT_EQ(RS::FogFactor(5), 1.0f);
    EXPECT_FLOAT_EQ(RS::FogFactor(60), 0.5f);
    EXPECT_FLOAT_EQ(RS::FogFactor(200), 0.0f);
    RS::SetFogMode(RS::FogMode::Exponential);
    RS::SetFogDensity(0.01f);
    // Density times distance is 0.01 * 100 = 1. Squaring 1 changes nothing, so both exponential
    // modes must give exp(-1) at this distance.
    EXPECT_NEAR(RS::FogFactor(100), std::exp(-1.0f), 1e-5);
    RS::SetFogMode(RS::FogMode::ExponentialSquared);
    EXPECT_NEAR(RS::FogFactor(100), std::exp(-1.0f), 1e-5);

    // The skybox ambient mode takes the environment light from the sky.
    auto sky = engine::MakeMaterial("Sky", engine::Color::White(), engine::Material::Shader::Sky);
    // With all three sky colours equal, the ambient light must be that colour however the sky is
    // weighted.
    sky->skyTop = sky->skyHorizon = sky->skyGround = engine::Color(0.2f, 0.4f, 0.6f);
    RS::SetSkybox(sky);
    RS::SetAmbientMode(RS::AmbientMode::Skybox);
    int updates = RS::EnvironmentUpdates();
    RS::UpdateEnvironment();
    EXPECT_EQ(RS::EnvironmentUpdates(), updates + 1);
    EXPECT_NEAR(RS::AmbientLight().b, 0.6f, 1e-4);

    // Destroying the engine is what resets the static settings. It also destroys the RenderSystem,
    // so render must not be used from here on.
    engine.reset();
    EXPECT_FALSE(RS::Fog());
    EXPECT_EQ(RS::Skybox(), nullptr);
    // Gives the fixture a live engine again, though without the RenderSystem that SetUp added to
    // the first one.
    engine = std::make_unique<engine::Engine>(config);
}

TEST_F(NullRendererTest, HeadlessScreenshotsFailWithAClearMessage) {
    // The capture has to exist before the call that logs the error.
    engine::LogCapture log;
    EXPECT_TRUE(render->IsNullBackend());
    EXPECT_FALSE(render->WriteScreenshot("/tmp/never.png"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no window"));
}

TEST_F(NullRendererTest, ReportsFramesAndDrawCalls) {
    MakeCamera({0, 2, 0}, {0, 2, 10});
    Box({0, 0, 10});
    Frames(10);
    nlohmann::json j;
    engine::RunReport::Fill(j);
    ASSERT_TRUE(j.contains("render"));
    EXPECT_EQ(j["render"]["frames"], 10);
    EXPECT_EQ(j["render"]["backend"], "null");
    EXPECT_DOUBLE_EQ(j["render"]["draw_calls_per_frame"].get<double>(), 1.0);
    EXPECT_EQ(j["render"]["last_frame"]["triangles"], 12);
}

// Opaque work runs near to far so that the depth test spares hidden pixels; blended work far to near.
TEST_F(NullRendererTest, OpaqueDrawsRunNearToFarAndBlendedOnesFarToNear) {
    MakeCamera({0, 2, 0}, {0, 2, 10});
    auto far = engine::MakeMaterial("Far", engine::Color(1, 0, 0));
    auto glass = engine::MakeMaterial("Glass", engine::Color(1, 1, 1, 0.5f));
    glass->blend = engine::Material::BlendMode::Alpha;
    // Created out of depth order on purpose, so a sorted result cannot come from the order of
    // creation.
    for (float z : {30.0f, 10.0f, 20.0f}) Box({0, 0, z});
    Box({0, 0, 40}, far);
    Box({0, 0, 5}, far);  // its nearest instance puts the whole batch first
    for (float z : {15.0f, 35.0f, 25.0f}) Box({0, 0, z}, glass);
    Frames(1);
    const engine::RenderFrame& f = render->LastFrame();
    ASSERT_EQ(f.opaque.size(), 2u);
    ASSERT_EQ(f.transparent.size(), 1u);
    // Entry 14 of the matrix is the z translation, so this reads the depth at which an instance
    // was placed.
    auto zOf = [&](const engine::DrawBatch& b, uint32_t i) {
        return f.instances[b.firstInstance + i].model[14];
    };
    // This batch holds boxes at 5 and 40, the grey one 10, 20 and 30. Batches are ordered by their
    // nearest instance, so 5 beats 10 even though the box at 40 is the farthest opaque one.
    EXPECT_EQ(f.opaque[0].material, far.get());
    EXPECT_FLOAT_EQ(zOf(f.opaque[0], 0), 5);
    EXPECT_FLOAT_EQ(zOf(f.opaque[0], 1), 40);
    ASSERT_EQ(f.opaque[1].instanceCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(zOf(f.opaque[1], i), 10.0f * static_cast<float>(i + 1));
    ASSERT_EQ(f.transparent[0].instanceCount, 3u);
    // Expects 35, 25, 15: blending needs what lies behind to be drawn already.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(zOf(f.transparent[0], i), 35.0f - 10.0f * static_cast<float>(i));
}

TEST_F(NullRendererTest, PlainHeadlessFramesSkipTheDrawListsAndSaySo) {
    render->SetBuildDrawListsWhenHeadless(false);
    MakeCamera({0, 2, 0}, {0, 2, 10});
    Box({0, 0, 10});
    Box({0, 0, -10});  // behind the camera
    Frames(3);
    const auto& s = render->LastFrameStats();
    // Both counts are zero although one box is in view and one is behind the camera: culling
    // itself is skipped, not just batching.
    EXPECT_EQ(s.visibleRenderers, 0);
    EXPECT_EQ(s.culledRenderers, 0);
    EXPECT_EQ(s.drawCalls, 0);
    EXPECT_TRUE(render->LastFrame().opaque.empty());
    EXPECT_TRUE(render->LastFrame().instances.empty());
    EXPECT_TRUE(render->LastFrame().hasCamera) << "the camera is still known";
    nlohmann::json j;
    engine::RunReport::Fill(j);
    EXPECT_EQ(j["render"]["frames"], 3);
    EXPECT_EQ(j["render"]["draw_lists_built"], false);

    // Asked again, the next frame culls and batches as a window would.
    render->SetBuildDrawListsWhenHeadless(true);
    Frames(1);
    EXPECT_EQ(render->LastFrameStats().visibleRenderers, 1);
    EXPECT_EQ(render->LastFrameStats().culledRenderers, 1);
    engine::RunReport::Fill(j);
    EXPECT_EQ(j["render"]["draw_lists_built"], true);
}

}  // namespace

namespace {

// A pool's waiting copies are inactive: warming them queues each material once, the next frame
// carries one invisible draw for each (every vertex on one point), and the frame after carries none.
TEST_F(NullRendererTest, WarmUpDrawsEachWaitingMaterialOnceAndInvisibly) {
    MakeCamera({0, 2, -10}, {0, 0, 0});
    Box({0, 0, 0});
    auto glow = engine::MakeMaterial("Glow", engine::Color(1, 0.5f, 0));
    glow->blend = engine::Material::BlendMode::Additive;
    GameObject* effect = GameObject::Create("Effect");
    effect->AddComponent<MeshRenderer>(engine::meshes::UnitBox(), glow);
    GameObject* flash = GameObject::Create("Flash");
    flash->transform()->SetParent(effect->transform(), false);
    // The box in view uses this material as well, and WarmUp still counts it as one of its two.
    flash->AddComponent<MeshRenderer>(engine::meshes::UnitBox(), mat);
    GameObject* again = GameObject::Create("SameLook");
    again->transform()->SetParent(effect->transform(), false);
    again->AddComponent<MeshRenderer>(engine::meshes::UnitBox(), glow);
    effect->SetActive(false);

    EXPECT_EQ(render->WarmUp(*effect), 2) << "two materials, the second glow shares the first";
    // Built directly rather than through Frames, so exactly one frame lies between queueing the
    // materials and looking for them.
    const engine::RenderFrame& f = render->BuildFrame();
    ASSERT_EQ(f.warmOpaque.size(), 1u);
    ASSERT_EQ(f.warmTransparent.size(), 1u);
    EXPECT_EQ(f.warmTransparent[0].material, glow.get());
    EXPECT_EQ(f.opaque.size(), 1u) << "the warm-up adds nothing to the scene's own batches";
    EXPECT_EQ(render->LastFrameStats().batches, 1);
    for (const engine::DrawBatch* b : {&f.warmOpaque[0], &f.warmTransparent[0]}) {
        ASSERT_EQ(b->instanceCount, 1u);
        ASSERT_LT(b->firstInstance, f.instances.size());
        const engine::InstanceData& point = f.instances[b->firstInstance];
        // With only the last entry set, every vertex lands on the point 0, 0, 0. The triangles
        // have no area and cover no pixels, yet the draw still goes through with its material.
        for (int k = 0; k < 15; ++k) EXPECT_EQ(point.model[k], 0.0f) << "matrix entry " << k;
        EXPECT_EQ(point.model[15], 1.0f);
    }

    const engine::RenderFrame& next = render->BuildFrame();
    // Building the previous frame used up the queue.
    EXPECT_TRUE(next.warmOpaque.empty());
    EXPECT_TRUE(next.warmTransparent.empty());
    EXPECT_EQ(render->WarmUp(*effect), 0) << "a look warmed once is not drawn again";
}

}  // namespace

// The worlds' look built headless: styles, road pieces for every lane count, scenery kinds, shared
// meshes and materials (so that the scene batches), the effect looks and the demo camera.
#include <gtest/gtest.h>

#include <set>

#include "content/ArtPreview.h"
#include "content/art/Art.h"
#include "content/art/Look.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiTesting.h"
#include "support/EngineFixture.h"

namespace {

namespace art = content::art;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec3;

class ArtTest : public testsupport::EngineTest {};

// Goes through the worlds in one run because the lighting lands in the global RenderSettings: each
// pass also shows that the fog setting follows the world just applied and not the one before.
TEST_F(ArtTest, EveryWorldHasItsOwnStyleAndOnlyTheFoggedOneHasFog) {
    std::set<uint32_t> skies;
    for (int w = 0; w < art::kStyleCount; ++w) {
        const art::WorldStyle& s = art::StyleForWorld(w);
        EXPECT_EQ(s.fog, w == 3) << "world " << w;
        // Packs the horizon colour into one integer, eight bits a channel, so that a set can count
        // distinct skies. A colour of (1, 0.5, 0) becomes 255, 127 and 0, or 0xFF7F00. Two skies
        // that differ by less than one such step may count as the same.
        skies.insert(static_cast<uint32_t>(s.skyHorizon.r * 255) << 16 |
                     static_cast<uint32_t>(s.skyHorizon.g * 255) << 8 |
                     static_cast<uint32_t>(s.skyHorizon.b * 255));
        art::ApplyWorldLighting(w);
        EXPECT_EQ(engine::RenderSettings::Fog(), w == 3);
        ASSERT_NE(engine::RenderSettings::Skybox(), nullptr);
        EXPECT_EQ(engine::RenderSettings::Skybox()->shader, engine::Material::Shader::Sky);
        // Compares the material object itself, so an equal copy made for the render settings would
        // fail.
        EXPECT_EQ(engine::RenderSettings::Skybox(), art::SkyMaterialForWorld(w));
    }
    EXPECT_EQ(skies.size(), static_cast<size_t>(art::kStyleCount)) << "each world has its own sky";
    EXPECT_TRUE(art::StyleForWorld(4).night);
    // Unknown worlds fall back to world 0's look.
    EXPECT_EQ(&art::StyleForWorld(-1), &art::StyleForWorld(0));
    // Both fallback checks compare addresses: an index below or above the range has to yield world
    // 0's own style object, not one with equal values.
    EXPECT_EQ(&art::StyleForWorld(42), &art::StyleForWorld(0));
}

// Builds each piece twice from the same description and compares the two renderer by renderer,
// which relies on both builds listing their parts in the same order.
TEST_F(ArtTest, RoadPiecesHaveLaneMarksForEveryLaneCountAndShareTheirMeshes) {
    const art::WorldStyle& style = art::StyleForWorld(0);
    for (int lanes = 3; lanes <= 6; ++lanes) {
        art::RoadPiece piece;
        piece.lanes = lanes;
        piece.width = 3.5f * static_cast<float>(lanes);
        piece.length = 45;
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B");
        art::BuildRoadVisual(*a, piece, style);
        art::BuildRoadVisual(*b, piece, style);
        auto ra = a->GetComponentsInChildren<MeshRenderer>();
        auto rb = b->GetComponentsInChildren<MeshRenderer>();
        // An assertion that ends the test, because the loop and the bounds check below index into
        // this list.
        ASSERT_EQ(ra.size(), 3u) << "road, lane marks, ground";
        for (size_t i = 0; i < ra.size(); ++i) {
            EXPECT_EQ(ra[i]->GetMesh(), rb[i]->GetMesh()) << "equal pieces share meshes";
            EXPECT_EQ(ra[i]->GetMaterial(), rb[i]->GetMaterial());
        }
        // Dashes between lanes: 5 per line on 45 m (one every 9 m), plus two edge lines.
        const auto& marks =
            *a->transform()->Find("LaneMarks")->gameObject()->GetComponent<MeshRenderer>()->GetMesh();
        // Each mark is a flat quad of two triangles. Three lanes have two inner lines of five
        // dashes plus two edges, so 2 * (2 * 5 + 2) = 24 triangles; six lanes give 2 * (5 * 5 + 2)
        // = 54.
        EXPECT_EQ(marks.TriangleCount(), 2 * ((lanes - 1) * 5 + 2)) << lanes << " lanes";
        // The road covers the lanes and stays within its piece along z.
        engine::Bounds road = ra[0]->WorldBounds();
        // Extents are half sizes, hence the doubling. The road may be wider than its lanes, but
        // not longer than its piece.
        EXPECT_GE(road.extents.x * 2, piece.width);
        EXPECT_NEAR(road.Min().z, 0, 1e-3);
        EXPECT_NEAR(road.Max().z, 45, 1e-3);
        // Removed at once, so the pieces of one lane count are gone before the next are built.
        engine::Object::DestroyImmediate(a);
        engine::Object::DestroyImmediate(b);
    }
    // A different length is a different mesh.
    GameObject* c = GameObject::Create("C");
    // Only the first value differs between the two pieces, 30 against 50; the width of 17.5 is
    // five lanes of 3.5 m in both.
    art::BuildRoadVisual(*c, {30, 17.5f, 5, 0}, style);
    GameObject* d = GameObject::Create("D");
    art::BuildRoadVisual(*d, {50, 17.5f, 5, 0}, style);
    EXPECT_NE(c->GetComponentInChildren<MeshRenderer>()->GetMesh(),
              d->GetComponentInChildren<MeshRenderer>()->GetMesh());
}

TEST_F(ArtTest, SceneryKindsStandWhereTheyArePutAtAboutTheirSize) {
    GameObject* parent = GameObject::Create("Block");
    parent->transform()->SetPosition({0, 0, 100});
    struct Case {
        const char* kind;
        int world;
        Vec3 size;
    } cases[] = {
        {"building", 0, {12, 30, 12}}, {"house", 3, {9, 8, 9}}, {"tree", 2, {3, 7, 3}},
        {"pine", 2, {3, 9, 3}},        {"rock", 1, {2, 2, 2}},  {"mesa", 1, {10, 20, 10}},
        {"cactus", 1, {1, 4, 1}},      {"palm", 3, {1, 8, 1}},  {"lamp", 4, {1, 8, 1}},
        {"sign", 0, {5, 6, 1}},        {"bush", 2, {2, 1, 2}},
    };
    for (const Case& c : cases) {
        // The position is relative to the parent: the block stands at z = 100 and the item at 10
        // within it, which is where the 110 expected below comes from.
        GameObject* item =
            art::BuildScenery(*parent, c.kind, {20, 0, 10}, c.size, 7, art::StyleForWorld(c.world));
        ASSERT_NE(item, nullptr) << c.kind;
        auto renderers = item->GetComponentsInChildren<MeshRenderer>();
        ASSERT_FALSE(renderers.empty()) << c.kind;
        // Only the first renderer is measured, so further parts of an item do not count towards
        // its size.
        engine::Bounds b = renderers[0]->WorldBounds();
        EXPECT_NEAR(b.center.z, 110, c.size.x + 4) << c.kind;
        EXPECT_NEAR(b.Min().y, 0, 0.6f) << c.kind << " stands on the ground";
        // The tolerance grows with the height: a building of 30 m may end anywhere from 18 to 42 m
        // (30 * 0.35 + 1.5 = 12), a lamp of 8 m within 4.3 m of its height.
        EXPECT_NEAR(b.Max().y, c.size.y, c.size.y * 0.35f + 1.5f) << c.kind;
    }
    // Night lamps light the road beneath them.
    GameObject* lamp = art::BuildScenery(*parent, "lamp", {-10, 0, 0}, {1, 8, 1}, 1, art::StyleForWorld(4));
    EXPECT_NE(lamp->transform()->Find("LightPool"), nullptr);
    // Items of a kind share a few meshes and one material, so that they batch.
    std::set<const engine::Mesh*> meshes;
    std::set<const engine::Material*> materials;
    // Only the seed changes here. The trees stay in the scene throughout, so a mesh or material
    // address cannot be freed and reused, which would make the sets too small.
    for (uint32_t seed = 0; seed < 40; ++seed) {
        GameObject* t = art::BuildScenery(*parent, "tree", {0, 0, 0}, {3, 7, 3}, seed, art::StyleForWorld(2));
        meshes.insert(t->GetComponent<MeshRenderer>()->GetMesh().get());
        materials.insert(t->GetComponent<MeshRenderer>()->GetMaterial().get());
    }
    // Seeds may choose between two tree shapes at most; a mesh built per seed would give up to 40
    // entries.
    EXPECT_LE(meshes.size(), 2u);
    EXPECT_EQ(materials.size(), 1u);
}

TEST_F(ArtTest, UnknownSceneryKindsAreNamedInTheLog) {
    // Capturing starts before the build, since the warning is logged during it.
    engine::LogCapture log;
    GameObject* parent = GameObject::Create("Block");
    GameObject* item = art::BuildScenery(*parent, "windmill", {}, {2, 3, 2}, 1, art::StyleForWorld(0));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->GetComponent<MeshRenderer>(), nullptr) << "something still stands there";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'windmill'"));
}

TEST_F(ArtTest, EffectLooksWaitToBePlayedAndPoliceLightsTakeTurns) {
    GameObject* car = GameObject::Create("Police");
    for (auto look : {art::EffectLook::Explosion, art::EffectLook::Smoke, art::EffectLook::Sparks,
                      art::EffectLook::NitroFlame, art::EffectLook::PickupFlash, art::EffectLook::Trail}) {
        engine::ParticleSystem* ps = art::BuildEffect(*car, look);
        // Frames pass before Play is called, so an effect that started by itself would be caught
        // here.
        Frames(2);
        EXPECT_FALSE(ps->IsPlaying());
        ps->Play();
        Frames(3);
        EXPECT_GT(ps->ParticleCount(), 0) << static_cast<int>(look);
    }
    engine::ParticleSystem* red = art::BuildEffect(*car, art::EffectLook::PoliceLightRed, {0, 1.6f, 0});
    // The blue light hangs under the red one as its first child, and the test reaches it only
    // through that.
    engine::ParticleSystem* blue =
        red->transform()->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(blue, nullptr);
    red->Play();
    EXPECT_TRUE(blue->IsPlaying()) << "one Play drives both colours";
    // Sorts 120 frames by which colour has live particles; each bool adds 0 or 1. Since particles
    // are counted and not emission, the last flash of one colour must have died out before the
    // other begins, or the frame lands in "both".
    int both = 0, redOnly = 0, blueOnly = 0;
    for (int i = 0; i < 120; ++i) {
        engine->Frame();
        bool r = red->ParticleCount() > 0, b = blue->ParticleCount() > 0;
        both += r && b;
        redOnly += r && !b;
        blueOnly += b && !r;
    }
    EXPECT_GT(redOnly, 10);
    EXPECT_GT(blueOnly, 10);
    EXPECT_EQ(both, 0) << "red and blue flash in turn";
    // The first argument includes the child system. No frame runs before the check, so the
    // particles have to be gone when Stop returns.
    red->Stop(true, engine::ParticleSystem::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(red->IsAlive());
}

TEST_F(ArtTest, TheDemoCameraRidesBehindAndAboveThePlayer) {
    GameObject* camObj = content::CreateMainCamera();
    EXPECT_EQ(engine::Camera::main(), camObj->GetComponent<engine::Camera>());
    Frames(2);  // no player yet: the camera holds its place
    Vec3 held = camObj->transform()->Position();
    GameObject* player = GameObject::Create("Car");
    player->SetTag("Player");
    player->transform()->SetPosition({3.5f, 0, 0});
    for (int i = 0; i < 240; ++i) {
        // 75 m/s at 60 frames a second is 1.25 m a frame, or 300 m over the whole loop.
        player->transform()->SetPosition(player->transform()->Position() + Vec3(0, 0, 75.0f / 60.0f));
        engine->Frame();
        Vec3 cam = camObj->transform()->Position(), car = player->transform()->Position();
        if (i < 40) continue;  // picks the player up within half a second
        ASSERT_LT(cam.z, car.z - 5) << "behind, frame " << i;
        ASSERT_GT(cam.y, car.y + 3) << "above, frame " << i;
        // A forward z above 0.8 keeps the view within about 37 degrees of straight down the road.
        ASSERT_GT(camObj->transform()->Forward().z, 0.8f) << "looking down the road";
    }
    EXPECT_NE(camObj->transform()->Position(), held);
    // Sideways the camera follows part of the way towards the car's lane.
    float x = camObj->transform()->Position().x;
    // The car drives at x = 3.5: the lower bound shows that the camera moved sideways at all, the
    // upper one that it stops short of the car's lane.
    EXPECT_GT(x, 0.3f);
    EXPECT_LT(x, 3.5f);
}

TEST_F(ArtTest, ThePreviewDriveBatchesIntoFewDrawsInEveryWorld) {
    auto* render = engine->AddSubsystem(std::make_unique<engine::RenderSystem>());
    // The figures checked below come from the draw lists, which a headless run has to be told to
    // build.
    render->SetBuildDrawListsWhenHeadless(true);
    for (int w = 0; w < art::kStyleCount; ++w) {
        content::ArtPreviewOptions o;
        o.world = w;
        GameObject* player = content::BuildArtPreview(o);
        Frames(120);  // two seconds at 75 m/s: the road has moved blocks to the front
        // 120 frames of 1.25 m make 150 m; the tolerance allows for about one frame more or less.
        EXPECT_NEAR(player->transform()->Position().z, 150, 1.5f);
        const auto& s = render->LastFrameStats();
        EXPECT_GT(s.visibleRenderers, 50) << "world " << w;
        EXPECT_LT(s.drawCalls, 60) << "world " << w;
        EXPECT_GT(s.culledRenderers, 0) << "world " << w;
        EXPECT_GT(s.particles, 0) << "world " << w;
        // The road ahead of the car is still there.
        int ahead = 0;
        // Counts road pieces whose near edge lies beyond the car's expected 150 m, so the piece
        // under the car is left out.
        for (MeshRenderer* r : MeshRenderer::AllRenderers())
            if (r->gameObject()->Name() == "RoadSurface" && r->WorldBounds().Min().z > 150) ++ahead;
        EXPECT_GE(ahead, 5) << "world " << w;
        // Clears the scene between worlds; otherwise the next world's draw counts and road pieces
        // would include this one's.
        for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            engine::Object::DestroyImmediate(root);
    }
}

TEST_F(ArtTest, OnlyTheWorldNotOutYetShowsTheComingSoonCard) {
    for (int w = 0; w < art::kStyleCount; ++w) {
        content::ArtPreviewOptions o;
        o.world = w;
        content::BuildArtPreview(o);
        Frames(1);
        engine::ui::Text* label = engine::ui::FindText("ComingSoonLabel");
        // Both branches matter: the label has to be absent elsewhere, not merely hidden with the
        // wrong text.
        if (w == art::kComingSoonStyle) {
            ASSERT_NE(label, nullptr) << "world " << w;
            EXPECT_EQ(label->GetText(), "Coming Soon!");
            EXPECT_TRUE(label->gameObject()->ActiveInHierarchy());
        } else {
            EXPECT_EQ(label, nullptr) << "world " << w;
        }
        // Without this, a card left by one world would still be found while checking the next.
        for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            engine::Object::DestroyImmediate(root);
    }
}

}  // namespace

// The road objects built headless: road-works obstacles, pickups, the checkpoint gate and the pooled
// effects, with the sizes the prefabs give their colliders.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/art/RoadArt.h"
#include "content/art/SpinLook.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

namespace art = content::art;
using engine::GameObject;
using engine::MeshRenderer;
using game::PoolObjectType;

// Adds nothing to the engine fixture; it gives these tests a suite name of their own.
class RoadArtTest : public testsupport::EngineTest {};

TEST_F(RoadArtTest, RoadWorksGrowFromTheConeToTheConcreteBarrier) {
    // Starting from 0 also makes the first kind prove a positive width. Since the comparison is
    // strict, the kinds must stay listed from narrowest to widest.
    float lastWidth = 0;
    for (int i = 0; i < art::kRoadWorksKindCount; ++i) {
        auto kind = static_cast<art::RoadWorksKind>(i);
        GameObject* root = GameObject::Create("Works");
        art::ModelSize s = art::BuildRoadWorksModel(root, kind);
        EXPECT_GT(s.width, lastWidth) << "kind " << i << " is wider than the one before";
        lastWidth = s.width;
        EXPECT_LT(s.width, 3.5f) << "fits one lane";
        EXPECT_GT(s.height, 0.5f);
        EXPECT_LT(s.height, 1.6f);
        // The size can also be asked for without building a model, and that answer must match what
        // the builder returns, or the two would drift apart when a model changes.
        EXPECT_FLOAT_EQ(art::RoadWorksSize(kind).width, s.width);
        EXPECT_LE(art::CountTriangles(root), 300);
        // No frames run inside the loop, so the model is destroyed at once and does not pile up
        // from kind to kind.
        engine::Object::DestroyImmediate(root);
    }
}

TEST_F(RoadArtTest, EveryPickupIsItsOwnTurningShapeAboveAGlowOnTheRoad) {
    const PoolObjectType kinds[] = {PoolObjectType::BonusCoin,   PoolObjectType::BonusCoinSpecial,
                                    PoolObjectType::BonusMagnet, PoolObjectType::BonusShield,
                                    PoolObjectType::BonusNitro,  PoolObjectType::BonusGallon};
    // Sets of addresses drop duplicates, so six entries at the end mean that no two kinds share a
    // mesh or a material.
    std::set<const void*> meshes, materials;
    for (PoolObjectType kind : kinds) {
        SCOPED_TRACE(game::PoolObjectTypeName(kind));
        GameObject* root = GameObject::Create("Pickup");
        art::ModelSize s = art::BuildPickupModel(root, kind);
        // The root has the same name, but the search starts below it, so this is the child that
        // carries the turning shape.
        engine::Transform* shape = root->transform()->Find("Pickup");
        ASSERT_NE(shape, nullptr);
        EXPECT_GT(shape->LocalPosition().y, 0.8f) << "floats above the road";
        EXPECT_NE(shape->gameObject()->GetComponent<art::SpinLook>(), nullptr);
        auto* r = shape->gameObject()->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        meshes.insert(r->GetMesh().get());
        materials.insert(r->GetMaterial().get());
        // The three channels are added together, so a pickup that glows in one colour only passes
        // as well, for example with 0.3 in red alone.
        EXPECT_GT(r->GetMaterial()->emission.r + r->GetMaterial()->emission.g + r->GetMaterial()->emission.b,
                  0.2f)
            << "pickups glow";
        EXPECT_NE(root->transform()->Find("Glow"), nullptr);
        // The reported height must reach above the shape's own position, so it covers the floating
        // shape and not just the glow on the road.
        EXPECT_GT(s.height, shape->LocalPosition().y);
        EXPECT_GT(s.width, 0.5f);
        EXPECT_LT(s.width, 2.0f);
        EXPECT_FLOAT_EQ(art::PickupSize(kind).height, s.height);
        engine::Object::DestroyImmediate(root);
    }
    EXPECT_EQ(meshes.size(), 6u);
    EXPECT_EQ(materials.size(), 6u);
    // Copies share their look.
    GameObject* a = GameObject::Create("A");
    // Both copies stay alive while their meshes are compared. The comparison is by identity, so a
    // second mesh with equal contents would fail.
    GameObject* b = GameObject::Create("B");
    art::BuildPickupModel(a, PoolObjectType::BonusCoin);
    art::BuildPickupModel(b, PoolObjectType::BonusCoin);
    EXPECT_EQ(a->transform()->Find("Pickup")->gameObject()->GetComponent<MeshRenderer>()->GetMesh(),
              b->transform()->Find("Pickup")->gameObject()->GetComponent<MeshRenderer>()->GetMesh());
}

TEST_F(RoadArtTest, AKindThatIsNoPickupBuildsNothingAndSaysSo) {
    engine::LogCapture log;
    GameObject* root = GameObject::Create("Pickup");
    art::ModelSize s = art::BuildPickupModel(root, PoolObjectType::TrafficVehicle);
    // A refused kind returns a zero width and leaves the root without children, and the warning
    // has to name the kind.
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(root->transform()->ChildCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TrafficVehicle"));
}

TEST_F(RoadArtTest, TheGateStandsOutsideTheRoadForEveryWidth) {
    // These widths are three to six lanes of 3.5, the lane width that the road works have to fit.
    for (float width : {10.5f, 14.0f, 17.5f, 21.0f}) {
        GameObject* root = GameObject::Create("Gate");
        art::ModelSize s = art::BuildCheckpointGate(root, width);
        // The gate must be more than one unit wider than the road: for a road of 10.5 it has to
        // exceed 11.5.
        EXPECT_GT(s.width, width + 1.0f) << "posts stand beside the road, not on it";
        EXPECT_GT(s.height, 5.0f) << "trucks pass under it";
        EXPECT_LT(s.length, 2.0f);
        // The path goes down two levels, so the banner must be a child of the gate and not of the
        // root.
        EXPECT_NE(root->transform()->Find("Gate/Banner"), nullptr);
        engine::Object::DestroyImmediate(root);
    }
    // Gates of one width share their meshes.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    art::BuildCheckpointGate(a, 17.5f);
    art::BuildCheckpointGate(b, 17.5f);
    // Sharing is checked on the gate object's own mesh, for two gates of the same width.
    EXPECT_EQ(a->transform()->Find("Gate")->gameObject()->GetComponent<MeshRenderer>()->GetMesh(),
              b->transform()->Find("Gate")->gameObject()->GetComponent<MeshRenderer>()->GetMesh());
}

TEST_F(RoadArtTest, EveryEffectKindOfThePoolsHasALookAndOtherKindsNone) {
    std::set<std::string> names;
    for (int i = 0; i < art::kEffectLookCount; ++i)
        names.insert(art::EffectLookName(static_cast<art::EffectLook>(i)));
    EXPECT_EQ(names.size(), static_cast<size_t>(art::kEffectLookCount)) << "each look has its own name";
    for (int k = 0; k < static_cast<int>(PoolObjectType::Count); ++k) {
        auto kind = static_cast<PoolObjectType>(k);
        // The expected kinds are written out by hand: the values 5 to 14 by number and three more
        // by name. Inserting a kind earlier in the enum shifts that range, so this condition must
        // be changed with it.
        bool effect = (k >= 5 && k <= 14) || kind == PoolObjectType::RoadBlockHitFx ||
                      kind == PoolObjectType::pickupGallon || kind == PoolObjectType::TankCrack;
        SCOPED_TRACE(game::PoolObjectTypeName(kind));
        GameObject* root = GameObject::Create("Effect");
        engine::ParticleSystem* ps = art::BuildPoolEffect(root, kind);
        // This checks both directions: an effect kind without a look fails, and so does any other
        // kind that gets one.
        EXPECT_EQ(ps != nullptr, effect);
        if (ps) {
            // The particle system must sit on the root itself, not on a child.
            EXPECT_EQ(ps->gameObject(), root);
            EXPECT_FALSE(ps->IsPlaying()) << "the effect component plays it";
            // Being stopped right after the build is not enough; with this flag set, the effect
            // could still start by itself later.
            EXPECT_FALSE(ps->main().playOnAwake);
            ps->Play();
            EXPECT_TRUE(ps->IsPlaying());
        }
        engine::Object::DestroyImmediate(root);
    }
    // A wreck throws debris and smoke along with the fireball, all played by one Play.
    GameObject* wreck = GameObject::Create("Wreck");
    engine::ParticleSystem* ps = art::BuildPoolEffect(wreck, PoolObjectType::CarExplosion);
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(wreck->transform()->Find("Debris"), nullptr);
    ASSERT_NE(wreck->transform()->Find("Smoke"), nullptr);
    // Play is called on the root's system only, so debris that is playing afterwards shows that
    // the call reaches the children.
    ps->Play();
    EXPECT_TRUE(wreck->transform()
                    ->Find("Debris")
                    ->gameObject()
                    ->GetComponent<engine::ParticleSystem>()
                    ->IsPlaying());
}

}  // namespace

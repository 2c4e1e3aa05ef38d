// The vehicle models built headless: the named nodes the car, traffic and police code look up, the
// tank's gun, triangle budgets, silhouettes that differ, meshes shared between copies, and the police
// light bar taking turns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/art/PoliceLightBar.h"
#include "content/art/VehicleArt.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "support/EngineFixture.h"

namespace {

namespace art = content::art;
using engine::GameObject;
using engine::MeshRenderer;

// Builds player, traffic and police models under bare root objects and checks the parts that come
// back against the node tree, the stated sizes and the drawn meshes. DirectChild looks one level
// down only and gives null when no child has the name, so a node nested deeper counts as missing.
// Draws reduces a model to its mesh and material pairs, which lets two copies be compared. Tests
// that loop over models destroy the root before building the next, and carry over just sizes,
// names or mesh addresses for comparisons made afterwards.
GameObject* DirectChild(GameObject* root, const std::string& name) {
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->ChildCount(); ++i)
        if (t->GetChild(i)->gameObject()->Name() == name) return t->GetChild(i)->gameObject();
    return nullptr;
}

// Every renderer's mesh and material, in order: equal lists mean the two copies batch together.
std::vector<std::pair<const void*, const void*>> Draws(GameObject* root) {
    // The pairs hold addresses, so meshes with equal contents built separately would not match.
    // The tint is left out, which is why copies in different paint can still compare equal.
    std::vector<std::pair<const void*, const void*>> d;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
        d.emplace_back(r->GetMesh().get(), r->GetMaterial().get());
    return d;
}

class VehicleArtTest : public testsupport::EngineTest {};

TEST_F(VehicleArtTest, EveryPlayerCarHasTheNodesTheCarCodeLooksUp) {
    // Player cars are numbered from 1, unlike the traffic models, whose ids start at 0.
    for (int car = 1; car <= art::kPlayerCarCount; ++car) {
        SCOPED_TRACE(std::string("car ") + std::to_string(car) + " " + art::PlayerCarName(car));
        GameObject* root = GameObject::Create("Car");
        art::VehicleParts p = art::BuildPlayerCarModel(root, car);
        for (const char* name : {"PlayerCar", "RearBackwashL", "RearBackwashR", "Smoke_pos", "Wheel_FL",
                                 "Wheel_FR", "Wheel_RL", "Wheel_RR", "Headlights", "Shadow"})
            EXPECT_NE(DirectChild(root, name), nullptr) << name << " is a direct child";
        ASSERT_EQ(p.body, DirectChild(root, "PlayerCar"));
        ASSERT_NE(p.headlights, nullptr);
        EXPECT_TRUE(p.headlights->CompareTag(game::tags::TunnelLights));
        EXPECT_TRUE(p.headlights->ActiveSelf());
        // The horn ray leaves the nose forward; the backwash nodes sit at the two rear corners.
        EXPECT_GT(p.smokePos->transform()->LocalPosition().z,
                  p.size.length * 0.4f + p.size.centerZ - p.size.length * 0.5f);
        // Left is negative x and the rear is negative z, measured from the root.
        EXPECT_LT(p.rearBackwashL->transform()->LocalPosition().x, 0);
        EXPECT_GT(p.rearBackwashR->transform()->LocalPosition().x, 0);
        EXPECT_LT(p.rearBackwashL->transform()->LocalPosition().z, 0);
        // Wheels turn in place: each one sits on its hub, at its radius above the ground.
        for (GameObject* w : p.wheels) {
            ASSERT_NE(w, nullptr);
            // The wheel's y scale serves as its radius: a wheel scaled to 0.35 needs its hub near
            // a height of 0.35 for the tyre to touch the ground.
            EXPECT_NEAR(w->transform()->LocalPosition().y, w->transform()->LocalScale().y, 0.1f);
        }
        EXPECT_GT(p.wheelRadius, 0.2f);
        // Low-poly: a few hundred triangles, wheels and lamps included.
        EXPECT_LE(art::CountTriangles(root), 700);
        EXPECT_GE(art::CountTriangles(root), 100) << "not a bare box";
        // A car of the road: fits a lane, about a car long, and the size matches the model.
        EXPECT_GT(p.size.width, 1.6f);
        EXPECT_LT(p.size.width, 3.1f);
        EXPECT_GT(p.size.length, 3.5f);
        EXPECT_LT(p.size.length, 8.0f);
        art::ModelSize s = art::PlayerCarSize(car);
        // PlayerCarSize takes just the car number, so callers can ask for a size without building
        // a model; its width and length must agree with those the build returned.
        EXPECT_FLOAT_EQ(s.width, p.size.width);
        EXPECT_FLOAT_EQ(s.length, p.size.length);
        engine::Object::DestroyImmediate(root);
    }
}

TEST_F(VehicleArtTest, OnlyTheTankHasATurretAndAMuzzleThatFiresForward) {
    for (int car = 1; car <= art::kPlayerCarCount; ++car) {
        GameObject* root = GameObject::Create("Car");
        art::VehicleParts p = art::BuildPlayerCarModel(root, car);
        // The other cars must lack the gun both ways: no muzzle in the returned parts and no
        // turret node under the body. They then clean up and skip the tank's checks.
        if (car != art::kTankCarIndex) {
            EXPECT_EQ(p.muzzle, nullptr) << car;
            EXPECT_EQ(root->transform()->Find("PlayerCar/Turret"), nullptr) << car;
            engine::Object::DestroyImmediate(root);
            continue;
        }
        EXPECT_EQ(art::PlayerCarClass(car), art::CarClass::Tank);
        EXPECT_STREQ(art::PlayerCarName(car), "Masa Tara");
        ASSERT_NE(p.turret, nullptr);
        ASSERT_NE(p.muzzle, nullptr);
        EXPECT_EQ(p.muzzle->Name(), "Muzzle");
        EXPECT_EQ(p.muzzle->transform()->Parent(), p.turret->transform()) << "the gun turns with the turret";
        Frames(1);
        // The root is never moved or turned, so this world position can be compared directly with
        // limits taken from the model, such as its front end below.
        engine::Vec3 m = p.muzzle->transform()->Position();
        EXPECT_GT(m.z, 2.5f) << "the muzzle is ahead of the hull";
        EXPECT_GT(m.y, 1.0f);
        EXPECT_NEAR(p.muzzle->transform()->Forward().z, 1.0f, 1e-4f);
        ASSERT_NE(p.muzzleFlash, nullptr);
        EXPECT_FALSE(p.muzzleFlash->ActiveSelf()) << "the flash waits for a shot";
        ASSERT_NE(p.muzzleBlast, nullptr);
        auto* blast = p.muzzleBlast->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(blast, nullptr);
        EXPECT_FALSE(blast->IsPlaying());
        // The blast hangs on the muzzle, which hangs on the turret, so turning the turret carries
        // both along.
        EXPECT_EQ(p.muzzleBlast->transform()->Parent(), p.muzzle->transform());
        // The muzzle is inside the model's bounds, which reach forward with the barrel.
        EXPECT_LE(m.z, p.size.centerZ + p.size.length * 0.5f + 1e-3f);
        engine::Object::DestroyImmediate(root);
    }
}

TEST_F(VehicleArtTest, TheNineCarsDifferAtAGlance) {
    std::vector<art::ModelSize> sizes;
    std::set<const void*> bodies;
    for (int car = 1; car <= art::kPlayerCarCount; ++car) {
        GameObject* root = GameObject::Create("Car");
        art::VehicleParts p = art::BuildPlayerCarModel(root, car);
        sizes.push_back(p.size);
        // Just the address is kept, and the car is destroyed on the next line. Nine distinct
        // addresses therefore also rely on a mesh outliving its car: if it were freed, a later one
        // could land on the same address and shrink the set.
        bodies.insert(p.body->GetComponent<MeshRenderer>()->GetMesh().get());
        engine::Object::DestroyImmediate(root);
    }
    EXPECT_EQ(bodies.size(), 9u) << "each car has a body of its own";
    std::set<int> classes;
    for (int a = 0; a < 9; ++a) {
        classes.insert(static_cast<int>(art::PlayerCarClass(a + 1)));
        // Starting at a + 1 compares a pair once and never a car with itself: nine cars give 36
        // pairs. Index a stands for car a + 1.
        for (int b = a + 1; b < 9; ++b) {
            const art::ModelSize &x = sizes[a], &y = sizes[b];
            // The largest of the three differences counts, so one dimension is enough to set two
            // cars apart: equal width and length with heights of 1.2 and 1.3 give 0.1, which
            // passes.
            float d = std::max({std::fabs(x.width - y.width), std::fabs(x.height - y.height),
                                std::fabs(x.length - y.length)});
            EXPECT_GT(d, 0.04f) << "cars " << a + 1 << " and " << b + 1 << " have the same outline";
            engine::Color pa = art::PlayerCarPaint(a + 1), pb = art::PlayerCarPaint(b + 1);
            // The channel differences are added up: (1, 0, 0) against (0.9, 0.1, 0.05) gives 0.25,
            // which is too close to pass.
            float dc = std::fabs(pa.r - pb.r) + std::fabs(pa.g - pb.g) + std::fabs(pa.b - pb.b);
            EXPECT_GT(dc, 0.3f) << "cars " << a + 1 << " and " << b + 1 << " look alike in colour";
        }
    }
    EXPECT_EQ(classes.size(), 9u);
}

TEST_F(VehicleArtTest, CopiesOfAModelShareMeshesAndMaterialsSoTheyBatch) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    art::BuildPlayerCarModel(a, 3);
    art::BuildPlayerCarModel(b, 3);
    // The lists are compared in order, so an extra renderer or a different build order fails as
    // surely as a mesh made twice.
    EXPECT_EQ(Draws(a), Draws(b));
    // Traffic copies in different paints still share everything but the tint.
    GameObject* c = GameObject::Create("C");
    GameObject* d = GameObject::Create("D");
    // Both are model 0; only the last argument, the paint seed, differs.
    art::VehicleParts pc = art::BuildTrafficModel(c, 0, 1);
    art::VehicleParts pd = art::BuildTrafficModel(d, 0, 2);
    EXPECT_EQ(Draws(c), Draws(d));
    EXPECT_FALSE(pc.body->GetComponent<MeshRenderer>()->Tint() ==
                 pd.body->GetComponent<MeshRenderer>()->Tint())
        << "seeds 1 and 2 pick different paints";
    // Every vehicle's wheels are one mesh.
    EXPECT_EQ(pc.wheels[0]->GetComponent<MeshRenderer>()->GetMesh(),
              DirectChild(a, "Wheel_RR")->GetComponent<MeshRenderer>()->GetMesh());
}

TEST_F(VehicleArtTest, TrafficModelsAreElevenDistinctVehiclesWithIndicators) {
    std::set<std::string> names;
    std::vector<art::ModelSize> sizes;
    for (int id = 0; id < art::kTrafficModelCount; ++id) {
        SCOPED_TRACE(art::TrafficModelName(id));
        GameObject* root = GameObject::Create("Traffic");
        art::VehicleParts p = art::BuildTrafficModel(root, id);
        names.insert(art::TrafficModelName(id));
        // Sizes are pushed in id order, so the index used in the comparisons after the loop is the
        // traffic id.
        sizes.push_back(p.size);
        for (const char* n :
             {"Body", "arrow_left", "arrow_right", "Headlights", "Wheel_FL", "Wheel_RR", "Shadow"})
            EXPECT_NE(DirectChild(root, n), nullptr) << n;
        // The indicators start hidden, yet the returned parts still reach them.
        EXPECT_FALSE(p.arrowLeft->ActiveSelf());
        EXPECT_FALSE(p.arrowRight->ActiveSelf());
        EXPECT_LT(p.arrowLeft->transform()->LocalPosition().x, p.arrowRight->transform()->LocalPosition().x);
        EXPECT_TRUE(p.headlights->CompareTag(game::tags::TunnelLights));
        EXPECT_LE(art::CountTriangles(root), 800) << "the big ones have six wheels";
        EXPECT_LT(p.size.width, 2.7f) << "fits a lane";
        EXPECT_FLOAT_EQ(art::TrafficModelSize(id).length, p.size.length);
        engine::Object::DestroyImmediate(root);
    }
    EXPECT_EQ(names.size(), 11u);
    for (int a = 0; a < 11; ++a)
        for (int b = a + 1; b < 11; ++b) {
            const art::ModelSize &x = sizes[a], &y = sizes[b];
            EXPECT_GT(std::max({std::fabs(x.width - y.width), std::fabs(x.height - y.height),
                                std::fabs(x.length - y.length)}),
                      0.04f)
                << art::TrafficModelName(a) << " and " << art::TrafficModelName(b);
        }
    // The big ones: the lorry, the bus and the tanker are long; the bus is the longest.
    EXPECT_GT(sizes[5].length, 7.0f);
    EXPECT_GT(sizes[6].length, sizes[5].length);
    EXPECT_GT(sizes[10].length, 8.0f);
    EXPECT_LT(sizes[8].length, sizes[1].length) << "the city car is the smallest";
}

TEST_F(VehicleArtTest, UnknownTrafficIdsBuildTheSaloonAndThePoliceIdThePoliceCar) {
    struct Case {
        int id;
        // An id of -1 gets the saloon silently, while 42 and -7 get it with a warning. 11, one
        // past the last traffic id, is valid and gives the police car.
        bool warns;
        bool police;
    } cases[] = {{-1, false, false}, {42, true, false}, {-7, true, false}, {11, false, true}};
    for (const Case& c : cases) {
        // A new capture for each case starts the count at zero, so a warning from an earlier id
        // can't be counted again.
        engine::LogCapture log;
        GameObject* root = GameObject::Create("Traffic");
        art::VehicleParts p = art::BuildTrafficModel(root, c.id);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warns ? 1 : 0) << c.id;
        EXPECT_EQ(p.policeLights != nullptr, c.police) << c.id;
        // The saloon is recognised by having the length of model 0; the police car is left out
        // because it has a model of its own.
        if (!c.police) {
            EXPECT_FLOAT_EQ(p.size.length, art::TrafficModelSize(0).length) << c.id;
        }
        engine::Object::DestroyImmediate(root);
    }
    engine::LogCapture log;
    GameObject* root = GameObject::Create("Car");
    // A number beyond the nine cars is reported in the log by its value, and a car with a
    // PlayerCar body is built all the same.
    art::BuildPlayerCarModel(root, 12);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "There is no car 12"));
    EXPECT_NE(DirectChild(root, "PlayerCar"), nullptr);
    // A null root gives back parts with a null body, so callers can test the result.
    EXPECT_EQ(art::BuildPlayerCarModel(nullptr, 1).body, nullptr);
}

TEST_F(VehicleArtTest, PoliceLensesTakeTurnsOnlyWhileTheLightsPlay) {
    for (bool roadBlock : {false, true}) {
        GameObject* root = GameObject::Create("Police");
        art::VehicleParts p = roadBlock ? art::BuildRoadBlockCarModel(root) : art::BuildPoliceModel(root);
        ASSERT_NE(p.lightRed, nullptr);
        ASSERT_NE(p.lightBlue, nullptr);
        ASSERT_NE(p.policeLights, nullptr);
        EXPECT_EQ(p.policeLights->Name(), "PoliceLights");
        auto* ps = p.policeLights->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_FALSE(ps->IsPlaying()) << "the police behaviour switches the lights on";
        auto* bar = root->GetComponent<art::PoliceLightBar>();
        ASSERT_NE(bar, nullptr);
        // Lit is read from the red channel of the tint for both lenses, so this works for the blue
        // one only because its lit tint also has red above 0.9.
        auto bright = [](GameObject* lens) { return lens->GetComponent<MeshRenderer>()->Tint().r > 0.9f; };
        // Once the lights play, 0.05 and 0.2 both light the red lens. At 0.1, between them, both
        // stay dark because the particle system isn't playing yet.
        bar->Apply(0.1);
        EXPECT_FALSE(bar->Flashing());
        EXPECT_FALSE(bright(p.lightRed));
        EXPECT_FALSE(bright(p.lightBlue));
        // The bar is told nothing directly: starting the particle system is what makes the next
        // Apply flash the lenses.
        ps->Play();
        struct Step {
            double t;
            bool red;
        } steps[] = {{0.05, true}, {0.2, true}, {0.3, false}, {0.45, false}, {0.55, true}, {10.3, false}};
        for (const Step& s : steps) {
            bar->Apply(s.t);
            EXPECT_EQ(bright(p.lightRed), s.red) << s.t;
            EXPECT_EQ(bright(p.lightBlue), !s.red) << s.t;
        }
        ps->Stop();
        // The same moment lit the red lens while the lights played, so the dark lens now comes
        // from the stop and not from the time.
        bar->Apply(0.05);
        EXPECT_FALSE(bright(p.lightRed));
        EXPECT_GT(p.size.length, 4.0f);
        engine::Object::DestroyImmediate(root);
    }
    EXPECT_GT(art::RoadBlockCarSize().height, art::PoliceModelSize().height) << "the SUV stands taller";
}

TEST_F(VehicleArtTest, PlayerCarEffectsWaitSwitchedOffAtTheirPlaces) {
    GameObject* root = GameObject::Create("Car");
    art::VehicleParts p = art::BuildPlayerCarModel(root, 6);
    // The effects are placed from the parts of the finished model, so the car has to be built
    // first.
    art::PlayerCarEffects fx = art::BuildPlayerCarEffects(root, p);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(fx.rearNitro[i], nullptr);
        auto* flame = fx.rearNitro[i]->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(flame, nullptr);
        EXPECT_FALSE(flame->IsPlaying());
        EXPECT_NEAR(fx.rearNitro[i]->transform()->Forward().z, -1.0f, 1e-4f) << "flames blow backwards";
        // Flames and exhausts are matched by index, so swapping the order of one pair alone would
        // break this.
        EXPECT_EQ(fx.rearNitro[i]->transform()->LocalPosition(), p.exhausts[i]);
        ASSERT_NE(fx.draftEffect[i], nullptr);
    }
    ASSERT_NE(fx.nitroExp, nullptr);
    for (GameObject* o : {fx.shield, fx.brokenShield, fx.magnetFx}) {
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->ActiveSelf()) << o->Name();
        // These sit on the root itself, not on the body, and stay inactive until switched on.
        EXPECT_EQ(o->transform()->Parent(), root->transform());
    }
    // The bubble covers the car.
    EXPECT_GT(fx.shield->transform()->LocalScale().z, p.size.length * 0.5f);
}

}  // namespace

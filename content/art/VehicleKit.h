#pragma once
// Inside the vehicle art: a model is first made once as a kit (its meshes and the places of its wheels
// and named nodes), then every copy is put together from the kit's shared meshes.
#include <string>
#include <vector>

#include "content/art/Shapes.h"
#include "content/art/VehicleArt.h"
#include "engine/render/Mesh.h"

namespace content::art::kit {

struct WheelSpot {
    std::string name;
    engine::Vec3 position;
    float radius = 0.35f, width = 0.26f;
};

struct ModelKit {
    engine::MeshPtr body;   // paint, glass and trim, vertex coloured
    engine::MeshPtr lamps;  // lamp lenses, always lit (unlit material)
    // The bright lamps of the "Headlights" object: boxes (centre, size) drawn with one shared unit box,
    // so that the headlights of every vehicle on the road make one draw.
    std::vector<std::pair<engine::Vec3, engine::Vec3>> headlightBoxes;
    // The light thrown on the road ahead: a soft pool (the blob material on a unit quad) centred here.
    engine::Vec3 beamCentre;
    engine::Vec2 beamSize;
    std::vector<WheelSpot> wheels;
    ModelSize size;
    engine::Vec3 centre;  // centre of the bounds (x and z near 0)
    float shadowWidth = 2.4f, shadowLength = 5.0f;

    engine::Vec3 smokePos, backwashL, backwashR;
    std::array<engine::Vec3, 2> exhausts{};
    engine::Vec3 arrowLeft, arrowRight;  // rear corners, for the indicators

    // Tank.
    engine::MeshPtr turret;  // in the turret's own frame
    engine::Vec3 turretPos, muzzleLocal;

    // Police light bar: the two lens positions.
    bool lightBar = false;
    engine::Vec3 lightRed, lightBlue;
};

// Accumulates the meshes of one kit.
struct KitBuilder {
    engine::MeshBuilder body, lamps, turret;
    ModelKit kit;
};

// A car body from a side profile: lower body, cabin, bumpers, lamps and four wheels.
struct CarBody {
    float length = 4.3f, width = 1.9f;
    float ground = 0.3f;    // underside of the body
    float noseTop = 0.85f;  // top of the nose
    float belt = 1.0f;      // top of the body under the windscreen
    float tailTop = 0.95f;  // top of the tail
    float cowlZ = 0.9f;     // where the bonnet meets the windscreen
    float cabinRearZ = -1.3f;
    float roofY = 1.45f;
    float roofFrontZ = 0.1f, roofRearZ = -1.0f;
    float roofInset = 0.12f;  // the cabin narrows by this much on each side at the roof
    float wheelRadius = 0.36f, wheelWidth = 0.26f;
    float frontAxleZ = 1.35f, rearAxleZ = -1.35f;
    engine::Color paint = engine::Color::White();
    engine::Color roof = engine::Color(1, 1, 1, -1);  // alpha < 0: the paint
    engine::Color glass = engine::Color(0.1f, 0.13f, 0.18f);
    engine::Color trim = engine::Color(0.14f, 0.14f, 0.15f);
    bool glassCabin = true;  // cabin sides of glass (false: paint with window bands)
};
void AddCarBody(KitBuilder& k, const CarBody& c);
// The top of the lower body at z (bonnet, belt or boot), for parts that sit on it.
float BodyTopAt(const CarBody& c, float z);
// Default places of the named nodes of a car of this body (smoke, backwash, exhausts, arrows).
void PlaceCarNodes(KitBuilder& k, const CarBody& c);
// Lamps at a given front face and tail face (head lamps pale, tail lamps red), and their bright copies.
void AddHeadLamps(KitBuilder& k, float z, float y, float halfSpacing, engine::Vec3 size);
void AddTailLamps(KitBuilder& k, float z, float y, float halfSpacing, engine::Vec3 size);
// Four wheels at the given axles.
void AddFourWheels(KitBuilder& k, float halfTrack, float frontZ, float rearZ, float radius, float width);
// Dark openings on the flanks (at +-halfWidth) round the wheels already placed, never above `maxTop`
// less a margin (`maxTop` < 0: no limit).
void AddWheelArches(KitBuilder& k, float halfWidth, float ground, engine::Color color,
                    float (*maxTop)(const CarBody&, float) = nullptr, const CarBody* body = nullptr);
// A police light bar on a roof at (0, y, z).
void AddLightBar(KitBuilder& k, float y, float z, float halfWidth);
// Finishes a kit: builds the meshes and measures it.
ModelKit Finish(KitBuilder& k, const std::string& name);

// The models (CarModels.cpp).
ModelKit MakePlayerCar(int carIndex);
ModelKit MakeTraffic(int opponentId);
ModelKit MakePolice(bool roadBlock);

}  // namespace content::art::kit

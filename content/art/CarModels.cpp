// The shapes of the nine player cars, the tank and the two police cars. Each is a side profile with
// its own proportions plus the few parts that make its class read at a glance.
#include <cmath>
#include <string>

#include "content/art/VehicleKit.h"

namespace content::art::kit {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Vec3;

namespace {

const Color kTrim(0.13f, 0.13f, 0.14f);
const Color kBlack(0.06f, 0.06f, 0.07f);
const Color kChrome(0.75f, 0.77f, 0.8f);
const Color kWhite(0.94f, 0.94f, 0.94f);

// Scales only the colour channels and keeps alpha. Nothing is clamped; the callers here pass
// factors from 0.55 to 0.8, so the result only gets darker.
Color Shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// A thin strip lying on a sloped or flat surface from (z0, y0) to (z1, y1), centred on x.
void AddStrip(engine::MeshBuilder& b, float x, float halfWidth, float z0, float y0, float z1, float y1,
              Color c) {
    // The box is built along z with the true slope length, then turned. On the muscle car's bonnet
    // the strip runs from z 2.135, y 0.84 to z 0.5, y 0.94: the length is about 1.638 and the
    // pitch about 176.5 degrees, because z1 lies behind z0. That near half turn does no harm, as a
    // plain box looks the same upside down.
    float len = std::hypot(z1 - z0, y1 - y0);
    float pitch = std::atan2(y1 - y0, z1 - z0) * 57.29578f;
    Mat4 saved = b.CurrentTransform();
    // The saved transform comes first in the product, so the strip lands in the frame the caller
    // is using. The box is 0.02 thick, so raising its centre by 0.012 leaves the underside 0.002
    // clear of a flat surface and keeps the two from flickering.
    b.SetTransform(saved * Mat4::Translate({x, 0.5f * (y0 + y1) + 0.012f, 0.5f * (z0 + z1)}) *
                   Mat4::Rotate(Quat::Euler(-pitch, 0, 0)));
    b.AddBox({0, 0, 0}, {halfWidth * 2, 0.02f, len}, c);
    // Without this, parts added later to the same builder would be tilted along with the strip.
    b.SetTransform(saved);
}

// The open load bed of a pickup behind its cab: a dark floor and four low walls.
void AddLoadBed(KitBuilder& k, const CarBody& c, float wallHeight) {
    float hl = c.length * 0.5f, hw = c.width * 0.5f;
    // For the pickup this gives a bed from z -2.33 to -0.17 at a belt height of 1.15. The floor is
    // 0.3 narrower than the car, so its edges at x ±0.825 end inside the side walls, which cover
    // 0.805 to 0.905.
    float z0 = -hl + 0.12f, z1 = c.cabinRearZ - 0.02f, y = c.belt;
    k.body.AddBox({0, y + 0.01f, 0.5f * (z0 + z1)}, {c.width - 0.3f, 0.02f, z1 - z0},
                  Color(0.2f, 0.2f, 0.2f));
    for (float s : {-1.0f, 1.0f})
        k.body.AddBox({s * (hw - 0.12f), y + wallHeight * 0.5f, 0.5f * (z0 + z1)},
                      {0.1f, wallHeight, z1 - z0}, c.paint);
    // Closes the rear. The front gets no box, as the bed runs up to the cab there. Both ends of
    // this wall reach into the side walls, so the corners show no gap.
    k.body.AddBox({0, y + wallHeight * 0.5f, z0 + 0.05f}, {c.width - 0.2f, wallHeight, 0.1f}, c.paint);
}

void AddRearWing(KitBuilder& k, float y, float z, float width, Color c) {
    k.body.AddBox({0, y, z}, {width, 0.05f, 0.38f}, c);
    for (float s : {-1.0f, 1.0f}) {
        k.body.AddBox({s * (width * 0.5f - 0.05f), y - 0.08f, z}, {0.04f, 0.18f, 0.36f}, c);
        k.body.AddBox({s * width * 0.3f, y - 0.15f, z + 0.05f}, {0.05f, 0.26f, 0.08f}, c);
    }
}

// Shows the pattern the other cars share: set the measures in c, pass them to AddCarBody and
// PlaceCarNodes, add the extra parts, then call Finish. Fields not assigned here, such as ground,
// keep the values CarBody starts with. The cabin ends at -1.72, only 0.23 short of the tail, which
// gives the steep hatch.
ModelKit Hatchback(Color paint) {
    CarBody c;
    c.length = 3.9f;
    c.width = 1.8f;
    c.noseTop = 0.8f;
    c.belt = 0.95f;
    c.tailTop = 0.95f;
    c.cowlZ = 0.85f;
    c.cabinRearZ = -1.72f;
    c.roofY = 1.5f;
    c.roofFrontZ = 0.02f;
    c.roofRearZ = -1.55f;
    c.frontAxleZ = 1.22f;
    c.rearAxleZ = -1.22f;
    c.wheelRadius = 0.33f;
    c.paint = paint;
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    k.body.AddBox({0, c.roofY + 0.02f, -1.5f}, {1.3f, 0.05f, 0.25f}, Shade(paint, 0.8f));  // roof spoiler
    return Finish(k, "Hatchback");
}

ModelKit Coupe(Color paint) {
    CarBody c;
    c.length = 4.3f;
    c.width = 1.88f;
    c.ground = 0.28f;
    c.noseTop = 0.72f;
    c.belt = 0.88f;
    c.tailTop = 0.9f;
    c.cowlZ = 0.65f;
    c.cabinRearZ = -1.55f;
    c.roofY = 1.3f;
    c.roofFrontZ = -0.25f;
    c.roofRearZ = -0.75f;
    c.roofInset = 0.16f;
    c.frontAxleZ = 1.38f;
    c.rearAxleZ = -1.32f;
    c.paint = paint;
    c.roof = kBlack;
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    k.body.AddBox({0, c.tailTop + 0.03f, -c.length * 0.5f + 0.22f}, {1.6f, 0.06f, 0.2f}, kBlack);  // lip
    return Finish(k, "Coupe");
}

ModelKit Saloon(Color paint, const char* name) {
    CarBody c;
    c.length = 4.6f;
    c.width = 1.85f;
    c.noseTop = 0.82f;
    c.belt = 0.98f;
    c.tailTop = 0.98f;
    c.cowlZ = 1.05f;
    c.cabinRearZ = -1.1f;
    c.roofY = 1.48f;
    c.roofFrontZ = 0.35f;
    c.roofRearZ = -0.72f;
    c.frontAxleZ = 1.45f;
    c.rearAxleZ = -1.4f;
    c.paint = paint;
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    // The trim is centred at 0.93 against a half width of 0.925, so it stands 0.015 proud of the
    // side. The number is fixed: if c.width changes, it has to change too, or the line sinks in or
    // floats.
    for (float s : {-1.0f, 1.0f})  // a bright line along each flank
        k.body.AddBox({s * 0.93f, 0.72f, 0}, {0.02f, 0.05f, 3.4f}, kChrome);
    return Finish(k, name);
}

// The cabin ends at -0.15, which leaves 2.3 of length for the bed. AddLoadBed reads the length,
// width, belt, cabin rear and paint from c, so these must be set before it is called.
ModelKit Pickup(Color paint) {
    CarBody c;
    c.length = 4.9f;
    c.width = 1.95f;
    c.ground = 0.45f;
    c.noseTop = 1.05f;
    c.belt = 1.15f;
    c.tailTop = 1.15f;
    c.cowlZ = 1.2f;
    c.cabinRearZ = -0.15f;
    c.roofY = 1.86f;
    c.roofFrontZ = 0.7f;
    c.roofRearZ = -0.1f;
    c.roofInset = 0.06f;
    c.wheelRadius = 0.44f;
    c.wheelWidth = 0.3f;
    c.frontAxleZ = 1.55f;
    c.rearAxleZ = -1.5f;
    c.paint = paint;
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    AddLoadBed(k, c, 0.28f);
    k.body.AddBox({0, 0.55f, c.length * 0.5f + 0.08f}, {1.5f, 0.3f, 0.08f}, kChrome);  // grille guard
    return Finish(k, "Pickup");
}

ModelKit Muscle(Color paint) {
    CarBody c;
    c.length = 4.75f;
    c.width = 2.0f;
    c.ground = 0.28f;
    c.noseTop = 0.84f;
    c.belt = 0.94f;
    c.tailTop = 0.96f;
    c.cowlZ = 0.5f;
    c.cabinRearZ = -1.35f;
    c.roofY = 1.34f;
    c.roofFrontZ = -0.2f;
    c.roofRearZ = -0.9f;
    c.frontAxleZ = 1.55f;
    c.rearAxleZ = -1.45f;
    c.wheelRadius = 0.37f;
    c.wheelWidth = 0.32f;
    c.paint = paint;
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    // Twin racing stripes over bonnet, roof and boot, and a scoop on the bonnet.
    float zn = c.length * 0.5f - 0.24f, zt = -c.length * 0.5f + 0.2f;
    // Each stripe is laid in three runs so that the sloping glass between bonnet, roof and boot
    // stays bare. Centres at ±0.2 with a half width of 0.1 leave a gap of 0.2 down the middle. The
    // ends come from c, so the stripes follow a changed profile.
    for (float x : {-0.2f, 0.2f}) {
        AddStrip(k.body, x, 0.1f, zn, c.noseTop, c.cowlZ, c.belt, kWhite);
        AddStrip(k.body, x, 0.1f, c.roofFrontZ, c.roofY, c.roofRearZ, c.roofY, kWhite);
        AddStrip(k.body, x, 0.1f, c.cabinRearZ, c.belt, zt, c.tailTop, kWhite);
    }
    float zs = 1.1f;
    // Half of the scoop's 0.16 height is added to the body height at zs, so its base sits on the
    // bonnet there.
    k.body.AddTaperedBox({0, BodyTopAt(c, zs) + 0.08f, zs}, {0.7f, 0.16f, 0.7f}, {0.08f, 0.12f}, kBlack);
    return Finish(k, "Muscle");
}

ModelKit RallySuv(Color paint) {
    CarBody c;
    c.length = 4.5f;
    c.width = 2.0f;
    c.ground = 0.55f;
    c.noseTop = 1.18f;
    c.belt = 1.28f;
    c.tailTop = 1.28f;
    c.cowlZ = 1.1f;
    c.cabinRearZ = -1.95f;
    c.roofY = 2.02f;
    c.roofFrontZ = 0.62f;
    c.roofRearZ = -1.9f;
    c.roofInset = 0.06f;
    c.wheelRadius = 0.47f;
    c.wheelWidth = 0.34f;
    c.frontAxleZ = 1.45f;
    c.rearAxleZ = -1.42f;
    c.paint = paint;
    c.glassCabin = false;
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    // Roof rack with four lamp pods, a white band along the flanks, the spare wheel on the back.
    k.body.AddBox({0, c.roofY + 0.08f, -0.6f}, {1.5f, 0.06f, 1.8f}, kBlack);
    // The housing goes into the body mesh and the lens into the lamps mesh. The lens is centred
    // 0.08 further forward, so it sinks 0.01 into the housing and shows 0.03 in front of it.
    for (float x : {-0.54f, -0.18f, 0.18f, 0.54f}) {
        k.body.AddBox({x, c.roofY + 0.2f, 0.42f}, {0.26f, 0.2f, 0.14f}, kBlack);
        k.lamps.AddBox({x, c.roofY + 0.2f, 0.5f}, {0.2f, 0.14f, 0.04f}, Color(1.0f, 0.95f, 0.75f));
    }
    for (float s : {-1.0f, 1.0f}) k.body.AddBox({s * 0.985f, 0.95f, -0.2f}, {0.02f, 0.16f, 3.6f}, kWhite);
    AddCylinderZ(k.body, {0, 1.05f, -c.length * 0.5f - 0.14f}, 0.42f, 0.24f, 10, kBlack);
    AddCylinderZ(k.body, {0, 1.05f, -c.length * 0.5f - 0.27f}, 0.24f, 0.04f, 8, paint);
    return Finish(k, "RallySuv");
}

ModelKit GrandTourer(Color paint) {
    CarBody c;
    c.length = 4.8f;
    c.width = 1.95f;
    c.ground = 0.26f;
    c.noseTop = 0.7f;
    c.belt = 0.86f;
    c.tailTop = 0.9f;
    c.cowlZ = 0.35f;
    c.cabinRearZ = -1.95f;
    c.roofY = 1.28f;
    c.roofFrontZ = -0.4f;
    c.roofRearZ = -0.95f;
    c.roofInset = 0.18f;
    c.frontAxleZ = 1.6f;
    c.rearAxleZ = -1.5f;
    c.wheelRadius = 0.36f;
    c.paint = paint;
    c.roof = Shade(paint, 0.75f);
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    for (float s : {-1.0f, 1.0f}) {  // vents behind the front wheels
        // The slats sit at y 0.55, 0.63 and 0.71, each 0.04 high with gaps of 0.04. They start at
        // z 1.11, just behind the wheel's rear edge at 1.6 - 0.36 = 1.24.
        for (int i = 0; i < 3; ++i)
            k.body.AddBox({s * 0.98f, 0.55f + 0.08f * static_cast<float>(i), 0.9f}, {0.02f, 0.04f, 0.42f},
                          kBlack);
    }
    k.body.AddBox({0, c.tailTop + 0.025f, -c.length * 0.5f + 0.25f}, {1.5f, 0.05f, 0.18f}, kBlack);
    return Finish(k, "GrandTourer");
}

ModelKit Supercar(Color paint) {
    CarBody c;
    c.length = 4.5f;
    c.width = 2.05f;
    c.ground = 0.22f;
    c.noseTop = 0.62f;
    c.belt = 0.82f;
    c.tailTop = 0.92f;
    c.cowlZ = 0.95f;
    c.cabinRearZ = -1.25f;
    c.roofY = 1.16f;
    c.roofFrontZ = 0.05f;
    c.roofRearZ = -0.55f;
    c.roofInset = 0.22f;
    c.frontAxleZ = 1.5f;
    c.rearAxleZ = -1.4f;
    c.wheelRadius = 0.35f;
    c.wheelWidth = 0.32f;
    c.paint = paint;
    c.roof = kBlack;
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    AddRearWing(k, 1.22f, -1.95f, 1.9f, kBlack);
    for (float s : {-1.0f, 1.0f})  // side intakes ahead of the rear wheels
        k.body.AddBox({s * 1.0f, 0.55f, -0.55f}, {0.04f, 0.28f, 0.7f}, kBlack);
    k.body.AddBox({0, 0.3f, -c.length * 0.5f - 0.04f}, {1.6f, 0.12f, 0.14f}, kBlack);  // diffuser
    return Finish(k, "Supercar");
}

// Uses no CarBody: shapes and node positions are written out by hand, so moving a part means
// moving the matching numbers in k.kit as well. The profile points read as z, y, half width and
// colour.
ModelKit Tank(Color paint) {
    KitBuilder k;
    const Color hull = paint, dark = Shade(paint, 0.7f), track(0.16f, 0.16f, 0.15f);
    // Hull between the tracks: sloped glacis at the front, a shorter slope at the back.
    AddProfileLoft(k.body,
                   {{2.4f, 0.42f, 1.0f, hull},
                    {2.55f, 0.72f, 1.02f, hull},
                    {1.55f, 1.18f, 1.0f, hull},
                    {-2.15f, 1.18f, 1.0f, hull},
                    {-2.5f, 0.92f, 1.02f, hull},
                    {-2.4f, 0.42f, 1.0f, dark}},
                   hull);
    // Tracks and the skirts over them.
    for (float s : {-1.0f, 1.0f}) {
        // The track profile has no x of its own, so the builder is shifted to each side for it.
        // The old frame must be back before the skirts and end wheels, which already carry the
        // ±1.2 and would otherwise land at ±2.4.
        Mat4 saved = k.body.CurrentTransform();
        k.body.SetTransform(Mat4::Translate({s * 1.2f, 0, 0}));
        AddProfileLoft(k.body,
                       {{2.55f, 0.45f, 0.22f, track},
                        {2.25f, 0.8f, 0.22f, track},
                        {-2.3f, 0.8f, 0.22f, track},
                        {-2.6f, 0.45f, 0.22f, track},
                        {-2.3f, 0.06f, 0.22f, track},
                        {2.25f, 0.06f, 0.22f, track}},
                       track);
        k.body.SetTransform(saved);
        // The top of the skirt is at 0.91 and its patches are drawn at 0.915 to stay clear of it.
        // Their s * 0.2 shift makes the two sides differ: the middle patch covers z 0.05 to 0.75
        // at positive x and -0.35 to 0.35 at negative x.
        k.body.AddBox({s * 1.2f, 0.86f, -0.05f}, {0.52f, 0.1f, 4.9f}, hull);
        for (float z : {-2.3f, 2.25f}) AddCylinderX(k.body, {s * 1.2f, 0.45f, z}, 0.3f, 0.48f, 6, dark);
        // Camouflage patches on the skirts.
        for (float z : {-1.6f, 0.2f, 1.5f})
            k.body.AddQuadXZ(s * 1.2f - 0.23f, s * 1.2f + 0.23f, z + s * 0.2f - 0.35f, z + s * 0.2f + 0.35f,
                             0.915f, Shade(paint, 0.55f));
    }
    // Each row is centre x, centre z, width and depth; the first covers x -0.8 to 0 and z 0.55 to
    // 1.45. Patches must stay between z -2.15 and 1.55, where the deck is flat at 1.18.
    const float patches[][4] = {
        {-0.4f, 1.0f, 0.8f, 0.9f}, {0.5f, -0.6f, 0.9f, 1.1f}, {-0.3f, -1.7f, 0.7f, 0.5f}};
    for (const auto& p : patches)
        k.body.AddQuadXZ(p[0] - p[2] * 0.5f, p[0] + p[2] * 0.5f, p[1] - p[3] * 0.5f, p[1] + p[3] * 0.5f,
                         1.19f, Shade(paint, 0.55f));
    AddHeadLamps(k, 2.1f, 1.05f, 0.7f, {0.22f, 0.14f, 0.1f});
    AddTailLamps(k, -2.48f, 0.98f, 0.75f, {0.24f, 0.12f, 0.06f});
    // Road wheels that show below the skirts and turn with the speed.
    const float wr = 0.3f, wx = 1.2f + 0.22f + 0.02f;
    k.kit.wheels.push_back({"Wheel_FL", {-wx, wr + 0.08f, 1.3f}, wr, 0.05f});
    k.kit.wheels.push_back({"Wheel_FR", {wx, wr + 0.08f, 1.3f}, wr, 0.05f});
    k.kit.wheels.push_back({"Wheel_RL", {-wx, wr + 0.08f, -1.3f}, wr, 0.05f});
    k.kit.wheels.push_back({"Wheel_RR", {wx, wr + 0.08f, -1.3f}, wr, 0.05f});
    // The turret in its own frame: sloped front, bustle at the back, hatch, mantlet and the long gun.
    AddProfileLoft(k.turret,
                   {{1.0f, 0.0f, 0.95f, hull},
                    {0.7f, 0.58f, 0.78f, hull},
                    {-0.95f, 0.58f, 0.78f, hull},
                    {-1.3f, 0.32f, 0.8f, hull},
                    {-1.15f, 0.0f, 0.9f, dark}},
                   hull);
    k.turret.AddCylinder({-0.25f, 0.58f, 0}, 0.32f, 0.14f, 6, dark);
    k.turret.AddBox({0, 0.3f, 1.02f}, {0.55f, 0.36f, 0.22f}, dark);
    AddCylinderZ(k.turret, {0, 0.3f, 2.2f}, 0.09f, 2.2f, 8, dark);
    AddCylinderZ(k.turret, {0, 0.3f, 3.3f}, 0.14f, 0.28f, 8, track);
    // The turret's own y 0 rests on the deck at 1.18. The muzzle point is in the turret's frame,
    // at the front of the gun's end piece: 3.3 + 0.14 = 3.44. With the turret facing ahead that is
    // y 1.48, z 3.19 on the tank. A longer or shorter gun needs this point moved too.
    k.kit.turretPos = {0, 1.18f, -0.25f};
    k.kit.muzzleLocal = {0, 0.3f, 3.44f};
    k.kit.smokePos = {0, 1.1f, 2.6f};
    k.kit.backwashL = {-1.2f, 0.45f, -2.6f};
    k.kit.backwashR = {1.2f, 0.45f, -2.6f};
    k.kit.exhausts = {Vec3(-0.6f, 1.0f, -2.5f), Vec3(0.6f, 1.0f, -2.5f)};
    for (const Vec3& e : k.kit.exhausts) k.body.AddBox(e, {0.2f, 0.12f, 0.16f}, kTrim);
    k.kit.arrowLeft = {-1.0f, 1.12f, -2.45f};
    k.kit.arrowRight = {1.0f, 1.12f, -2.45f};
    return Finish(k, "Tank");
}

}  // namespace

// Paint and class are looked up from the same index. A class value without a case ends in the
// hatchback after the switch, so every path returns a model.
ModelKit MakePlayerCar(int carIndex) {
    Color paint = PlayerCarPaint(carIndex);
    switch (PlayerCarClass(carIndex)) {
        case CarClass::Hatchback:
            return Hatchback(paint);
        case CarClass::Coupe:
            return Coupe(paint);
        case CarClass::Saloon:
            return Saloon(paint, "Saloon");
        case CarClass::Pickup:
            return Pickup(paint);
        case CarClass::Tank:
            return Tank(paint);
        case CarClass::Muscle:
            return Muscle(paint);
        case CarClass::RallySuv:
            return RallySuv(paint);
        case CarClass::GrandTourer:
            return GrandTourer(paint);
        case CarClass::Supercar:
            return Supercar(paint);
    }
    return Hatchback(paint);
}

// Each branch fills c before AddCarBody reads it. c and k are declared outside the branches
// because the nodes and the light bar are placed from them once, for both vehicles.
ModelKit MakePolice(bool roadBlock) {
    KitBuilder k;
    CarBody c;
    if (!roadBlock) {
        c.length = 4.7f;
        c.width = 1.9f;
        c.noseTop = 0.84f;
        c.belt = 1.0f;
        c.tailTop = 1.0f;
        c.cowlZ = 1.05f;
        c.cabinRearZ = -1.15f;
        c.roofY = 1.5f;
        c.roofFrontZ = 0.35f;
        c.roofRearZ = -0.75f;
        c.frontAxleZ = 1.48f;
        c.rearAxleZ = -1.42f;
        c.paint = kWhite;
        AddCarBody(k, c);
        // Black bonnet and boot, a blue band along the doors.
        float zn = c.length * 0.5f - 0.24f, zt = -c.length * 0.5f + 0.2f;
        AddStrip(k.body, 0, 0.86f, zn, c.noseTop, c.cowlZ, c.belt, kBlack);
        AddStrip(k.body, 0, 0.86f, c.cabinRearZ, c.belt, zt, c.tailTop, kBlack);
        for (float s : {-1.0f, 1.0f})
            k.body.AddBox({s * 0.955f, 0.68f, -0.05f}, {0.02f, 0.16f, 2.6f}, Color(0.1f, 0.25f, 0.75f));
    } else {
        c.length = 4.8f;
        c.width = 2.05f;
        c.ground = 0.5f;
        c.noseTop = 1.12f;
        c.belt = 1.24f;
        c.tailTop = 1.24f;
        c.cowlZ = 1.15f;
        c.cabinRearZ = -2.1f;
        c.roofY = 1.98f;
        c.roofFrontZ = 0.7f;
        c.roofRearZ = -2.02f;
        c.roofInset = 0.06f;
        c.wheelRadius = 0.44f;
        c.wheelWidth = 0.32f;
        c.frontAxleZ = 1.55f;
        c.rearAxleZ = -1.5f;
        c.paint = Color::Hex(0x1d2b4c);
        c.glassCabin = false;
        AddCarBody(k, c);
        for (float s : {-1.0f, 1.0f}) k.body.AddBox({s * 1.03f, 0.95f, -0.3f}, {0.02f, 0.34f, 2.4f}, kWhite);
        // Push bar across the nose.
        k.body.AddBox({0, 0.75f, c.length * 0.5f + 0.18f}, {1.7f, 0.1f, 0.08f}, kTrim);
        k.body.AddBox({0, 0.5f, c.length * 0.5f + 0.18f}, {1.7f, 0.1f, 0.08f}, kTrim);
        for (float x : {-0.6f, 0.6f})
            k.body.AddBox({x, 0.62f, c.length * 0.5f + 0.12f}, {0.08f, 0.5f, 0.2f}, kTrim);
    }
    PlaceCarNodes(k, c);
    // Places the bar 0.2 ahead of the middle of the roof: at z 0 on the patrol car and at -0.46 on
    // the road-block car.
    AddLightBar(k, c.roofY, 0.5f * (c.roofFrontZ + c.roofRearZ) + 0.2f, 0.62f);
    return Finish(k, roadBlock ? "RoadBlockCar" : "PoliceCar");
}

}  // namespace content::art::kit

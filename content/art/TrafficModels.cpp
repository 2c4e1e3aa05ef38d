// The eleven traffic models. Their paint is white in the mesh and comes from the renderer's tint, so
// that copies of one model in different colours still batch; parts that must keep their colour (the
// taxi sign, glass, tyres) are dark or lit and change little under the tint.
#include <cmath>

#include "content/art/VehicleKit.h"

namespace content::art::kit {

using engine::Color;
using engine::Vec3;

namespace {

const Color kPaint = Color::White();
const Color kTrim(0.13f, 0.13f, 0.14f);
const Color kGlass(0.1f, 0.13f, 0.18f);
// The loads of both lorries use this light grey; they sit in the body mesh, so the paint tint
// reaches them as well as the cab.
const Color kLight(0.85f, 0.85f, 0.85f);

// The shared starting shape: variants copy it and overwrite what differs, so a change here also
// moves the hatchback, taxi, estate and city car. The nose points along +z with the origin at mid
// length, so 4.5 m runs from z 2.25 to -2.25. A variant with another length must keep its cabin
// and axles inside its own half length, as the hatchback does with its cabin ending at -1.6 of
// -1.9.
CarBody BaseSaloon() {
    CarBody c;
    c.length = 4.5f;
    c.width = 1.84f;
    c.noseTop = 0.84f;
    c.belt = 0.98f;
    c.tailTop = 0.98f;
    c.cowlZ = 1.0f;
    c.cabinRearZ = -1.1f;
    c.roofY = 1.46f;
    c.roofFrontZ = 0.3f;
    c.roofRearZ = -0.7f;
    c.frontAxleZ = 1.42f;
    c.rearAxleZ = -1.38f;
    c.paint = kPaint;
    return c;
}

// Extras run after the body is in place and before Finish closes the kit, and they get the same
// CarBody, so they can measure from its roof, belt and cabin. Null means a plain car.
ModelKit Car(const CarBody& c, const char* name, void (*extras)(KitBuilder&, const CarBody&) = nullptr) {
    KitBuilder k;
    AddCarBody(k, c);
    PlaceCarNodes(k, c);
    if (extras) extras(k, c);
    return Finish(k, name);
}

// A tall box vehicle (van, lorry cab, bus): a short sloped nose, a big windscreen and a flat roof.
void AddBoxVehicle(KitBuilder& k, float frontZ, float rearZ, float width, float ground, float noseTop,
                   float screenBaseZ, float roofFrontZ, float roofY, Color paint) {
    float hw = width * 0.5f;
    // Each point is z, height, half width and colour, going from under the nose up over the roof
    // and down the back. For the van it starts at z 2.4, height 0.32, meets the windscreen base at
    // z 1.8, height 1.25, and reaches the roof at z 1.15, height 2.4. The half width shrinks from
    // 0.98 to 0.92 at the roof, so the sides lean inwards.
    AddProfileLoft(k.body,
                   {{frontZ - 0.1f, ground, hw - 0.05f, paint},
                    {frontZ, ground + 0.25f, hw - 0.02f, paint},
                    {frontZ - 0.05f, noseTop, hw - 0.03f, paint},
                    {screenBaseZ, noseTop + 0.2f, hw - 0.05f, kGlass},
                    {roofFrontZ, roofY, hw - 0.08f, paint},
                    {rearZ + 0.05f, roofY, hw - 0.08f, paint},
                    {rearZ, roofY - 0.1f, hw - 0.03f, paint},
                    {rearZ, ground + 0.1f, hw - 0.02f, kTrim}},
                   paint);
    k.body.AddBox({0, ground + 0.12f, frontZ + 0.02f}, {width - 0.1f, 0.22f, 0.1f}, kTrim);
    AddHeadLamps(k, frontZ, noseTop - 0.15f, hw - 0.35f, {0.36f, 0.16f, 0.06f});
}

// Each pane is 4 cm thick and centred 2 cm inside hw, so its outer face lies exactly at hw, clear
// of the bodywork, which is 5 to 8 cm narrower at window height. The differences become box sizes,
// so z0 must be below z1 and y0 below y1.
void CabWindows(KitBuilder& k, float hw, float z0, float z1, float y0, float y1) {
    for (float s : {-1.0f, 1.0f})
        k.body.AddBox({s * (hw - 0.02f), 0.5f * (y0 + y1), 0.5f * (z0 + z1)}, {0.04f, y1 - y0, z1 - z0},
                      kGlass);
}

// Left is -x. The arrows hang 5 cm behind the rear face so the bodywork does not swallow them.
// Models built through Car get their nodes from PlaceCarNodes instead.
void SetTrafficNodes(KitBuilder& k, float hw, float rearZ, float tailY) {
    k.kit.smokePos = {0, 1, 0};
    k.kit.arrowLeft = {-hw + 0.08f, tailY, rearZ - 0.05f};
    k.kit.arrowRight = {hw - 0.08f, tailY, rearZ - 0.05f};
    k.kit.backwashL = {-hw, 0.5f, rearZ};
    k.kit.backwashR = {hw, 0.5f, rearZ};
}

ModelKit Van() {
    KitBuilder k;
    const float L = 5.0f, W = 2.0f, hl = L * 0.5f;
    AddBoxVehicle(k, hl, -hl, W, 0.32f, 1.05f, hl - 0.7f, hl - 1.35f, 2.4f, kPaint);
    CabWindows(k, W * 0.5f, hl - 2.0f, hl - 1.0f, 1.4f, 2.05f);
    // Centred 1 cm behind the rear face and 2 cm deep, the strip rests on the doors instead of
    // sharing their plane.
    k.body.AddBox({0, 1.3f, -hl - 0.01f}, {0.03f, 1.8f, 0.02f}, kTrim);  // the split of the rear doors
    AddTailLamps(k, -hl, 0.75f, W * 0.5f - 0.18f, {0.2f, 0.35f, 0.06f});
    AddFourWheels(k, W * 0.5f - 0.1f, hl - 0.85f, -hl + 0.95f, 0.36f, 0.26f);
    // The arches are handed no axle positions, so those can come only from the kit: add the wheels
    // first.
    AddWheelArches(k, W * 0.5f, 0.32f, kTrim);
    SetTrafficNodes(k, W * 0.5f, -hl, 1.2f);
    return Finish(k, "Van");
}

// A lorry: a cab with its own paint and a load behind it (a box or a tank) on a dark chassis.
ModelKit Lorry(bool tanker) {
    KitBuilder k;
    const float L = tanker ? 9.0f : 7.6f, W = 2.4f, hl = L * 0.5f, cabRear = hl - 2.1f;
    // The tanker's red is baked into the mesh and still gets tinted, which is why its paints in
    // VehicleArt.cpp are all near white: a strong tint would change the cab.
    const Color cab = tanker ? Color(0.85f, 0.2f, 0.14f) : kPaint;
    AddBoxVehicle(k, hl, cabRear, W, 0.55f, 1.5f, hl - 0.45f, hl - 0.8f, 2.9f, cab);
    CabWindows(k, W * 0.5f, cabRear + 0.35f, hl - 0.9f, 1.9f, 2.55f);
    // The chassis runs from the tail to the back of the cab: for the box lorry from z -3.8 to 1.7,
    // so 5.5 m long and centred on -1.05.
    k.body.AddBox({0, 0.62f, 0.5f * (cabRear - hl)}, {W - 0.5f, 0.3f, cabRear + hl}, kTrim);  // chassis
    if (tanker) {
        // The load starts 0.15 m behind the cab and ends near the tail. For the tanker that is z
        // 2.175 to -4.425, 6.6 m centred on -1.125.
        AddCylinderZ(k.body, {0, 2.0f, 0.5f * (cabRear - 0.15f - hl)}, 1.12f, cabRear - 0.3f + hl, 12,
                     kLight);
        // The bands are 3 cm larger in radius than the tank, so they stand out from it as rings.
        for (float z : {-2.5f, 0.0f, 2.0f})
            AddCylinderZ(k.body, {0, 2.0f, z - 0.4f}, 1.15f, 0.12f, 12, Color(0.55f, 0.56f, 0.58f));
        k.body.AddBox({0, 3.15f, -0.8f}, {0.5f, 0.12f, 4.0f}, Color(0.55f, 0.56f, 0.58f));     // catwalk
        k.body.AddBox({0, 1.4f, -hl + 0.05f}, {1.6f, 0.5f, 0.06f}, Color(0.95f, 0.7f, 0.1f));  // hazard plate
    } else {
        // The box spans heights 0.7 to 3.4, sinking 7 cm into the chassis so no gap shows between
        // them.
        k.body.AddBox({0, 2.05f, 0.5f * (cabRear - 0.15f - hl)}, {W, 2.7f, cabRear - 0.15f + hl}, kLight);
        k.body.AddBox({0, 3.42f, 0.5f * (cabRear - 0.15f - hl)}, {W + 0.04f, 0.06f, cabRear - 0.1f + hl},
                      kPaint);
    }
    AddTailLamps(k, -hl - 0.03f, 0.75f, W * 0.5f - 0.25f, {0.3f, 0.16f, 0.06f});
    const float wr = 0.52f, tx = W * 0.5f - 0.13f;
    AddFourWheels(k, tx, hl - 1.1f, -hl + 2.3f, wr, 0.3f);
    // The second rear axle sits 1.2 m behind the first; with tyres 1.04 m across that leaves 16 cm
    // between them. A larger radius needs a wider spacing.
    k.kit.wheels.push_back({"Wheel_RL2", {-tx, wr, -hl + 1.1f}, wr, 0.3f});
    k.kit.wheels.push_back({"Wheel_RR2", {tx, wr, -hl + 1.1f}, wr, 0.3f});
    AddWheelArches(k, W * 0.5f, 0.55f, kTrim);
    SetTrafficNodes(k, W * 0.5f, -hl, 1.1f);
    return Finish(k, tanker ? "DesertTanker" : "BoxLorry");
}

ModelKit Bus() {
    KitBuilder k;
    const float L = 10.5f, W = 2.5f, hl = L * 0.5f;
    // The windscreen is almost upright: it leans back only 0.2 m between its base and the roof.
    AddBoxVehicle(k, hl, -hl, W, 0.35f, 1.2f, hl - 0.15f, hl - 0.35f, 3.1f, kPaint);
    // A band of windows down each side, a light stripe under it, the sign over the windscreen.
    for (float s : {-1.0f, 1.0f}) {
        k.body.AddBox({s * (W * 0.5f - 0.06f), 2.25f, -0.4f}, {0.04f, 0.9f, L - 1.8f}, kGlass);
        k.body.AddBox({s * (W * 0.5f - 0.05f), 1.6f, 0}, {0.04f, 0.18f, L - 0.6f},
                      Color(0.95f, 0.95f, 0.95f));
    }
    // The door is on the right (+x) side only, so the bus is not symmetrical.
    k.body.AddBox({W * 0.5f - 0.05f, 1.3f, hl - 1.6f}, {0.04f, 1.9f, 1.0f}, kGlass);  // door
    // The sign goes into the lamps mesh, which is drawn unlit and without the paint tint, so it
    // stays amber on a bus of any colour.
    k.lamps.AddBox({0, 2.9f, hl + 0.01f}, {1.6f, 0.22f, 0.04f}, Color(1.0f, 0.7f, 0.15f));
    AddTailLamps(k, -hl, 0.9f, W * 0.5f - 0.25f, {0.3f, 0.3f, 0.06f});
    AddFourWheels(k, W * 0.5f - 0.13f, hl - 2.3f, -hl + 2.6f, 0.5f, 0.3f);
    AddWheelArches(k, W * 0.5f, 0.35f, kTrim);
    SetTrafficNodes(k, W * 0.5f, -hl, 1.25f);
    return Finish(k, "Bus");
}

void TaxiSign(KitBuilder& k, const CarBody& c) {
    float z = 0.5f * (c.roofFrontZ + c.roofRearZ);
    k.lamps.AddTaperedBox({0, c.roofY + 0.12f, z}, {0.7f, 0.22f, 0.3f}, {0.06f, 0.04f},
                          Color(1.0f, 0.82f, 0.2f));
    // A row of six dark checks per side, 0.2 m long every 0.42 m, from z -1.2 to 0.9. The fixed
    // 0.925 fits the saloon's half width of 0.92; a wider body would hide them.
    for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 6; ++i)
            k.body.AddBox({s * 0.925f, 0.78f, -1.2f + 0.42f * static_cast<float>(i)}, {0.02f, 0.1f, 0.2f},
                          kTrim);
}

void RoofRails(KitBuilder& k, const CarBody& c) {
    for (float s : {-1.0f, 1.0f})
        k.body.AddBox({s * 0.62f, c.roofY + 0.05f, 0.5f * (c.roofFrontZ + c.roofRearZ)},
                      {0.05f, 0.08f, c.roofFrontZ - c.roofRearZ - 0.2f}, kTrim);
}

void PickupBed(KitBuilder& k, const CarBody& c) {
    float hl = c.length * 0.5f, hw = c.width * 0.5f;
    float z0 = -hl + 0.12f, z1 = c.cabinRearZ - 0.02f, y = c.belt;
    k.body.AddBox({0, y + 0.01f, 0.5f * (z0 + z1)}, {c.width - 0.3f, 0.02f, z1 - z0},
                  Color(0.2f, 0.2f, 0.2f));
    for (float s : {-1.0f, 1.0f})
        k.body.AddBox({s * (hw - 0.1f), y + 0.14f, 0.5f * (z0 + z1)}, {0.1f, 0.28f, z1 - z0}, kPaint);
    k.body.AddBox({0, y + 0.14f, z0 + 0.05f}, {c.width - 0.2f, 0.28f, 0.1f}, kPaint);
}

// The desert's own pickup: a roll bar with lamps over the bed, a spare tyre lying in it.
void DesertPickupExtras(KitBuilder& k, const CarBody& c) {
    // Car takes a single extras function, so this one has to lay the bed itself.
    PickupBed(k, c);
    float z = c.cabinRearZ - 0.35f, top = c.roofY + 0.1f;
    for (float s : {-1.0f, 1.0f})
        k.body.AddBox({s * 0.8f, 0.5f * (c.belt + top), z}, {0.08f, top - c.belt, 0.08f}, kTrim);
    // 1.68 m is the 1.6 m between the posts' centres plus one post's thickness, so the bar ends
    // flush with their outer faces.
    k.body.AddBox({0, top, z}, {1.68f, 0.08f, 0.08f}, kTrim);
    for (float x : {-0.45f, 0.0f, 0.45f})
        k.lamps.AddBox({x, top + 0.12f, z + 0.05f}, {0.24f, 0.16f, 0.06f}, Color(1, 0.95f, 0.75f));
    k.body.AddCylinder({0, c.belt, -1.55f}, 0.42f, 0.26f, 10, Color(0.08f, 0.08f, 0.09f));
    // Dust up the flanks.
    for (float s : {-1.0f, 1.0f})
        k.body.AddBox({s * 0.99f, 0.6f, 0}, {0.02f, 0.24f, c.length - 0.5f}, Color(0.75f, 0.62f, 0.45f));
}

ModelKit Pickup(bool desert) {
    CarBody c;
    c.length = 5.0f;
    c.width = 1.95f;
    c.ground = desert ? 0.55f : 0.42f;
    c.noseTop = c.ground + 0.62f;
    c.belt = c.ground + 0.72f;
    c.tailTop = c.belt;
    c.cowlZ = 1.25f;
    c.cabinRearZ = desert ? -0.2f : -0.45f;
    c.roofY = c.belt + 0.7f;
    c.roofFrontZ = 0.75f;
    c.roofRearZ = c.cabinRearZ + 0.06f;
    c.roofInset = 0.06f;
    c.wheelRadius = desert ? 0.48f : 0.4f;
    c.wheelWidth = desert ? 0.34f : 0.28f;
    c.frontAxleZ = 1.6f;
    c.rearAxleZ = -1.55f;
    c.paint = kPaint;
    return Car(c, desert ? "DesertPickup" : "Pickup", desert ? DesertPickupExtras : PickupBed);
}

}  // namespace

// The ids are shared with the name and paint tables in VehicleArt.cpp, so a new or moved case must
// be matched there. An unknown id falls through to the saloon.
ModelKit MakeTraffic(int id) {
    switch (id) {
        default:
        case 0:
            return Car(BaseSaloon(), "Saloon");
        case 1: {
            CarBody c = BaseSaloon();
            c.length = 3.8f;
            c.width = 1.76f;
            c.cowlZ = 0.8f;
            // The cabin reaches to 0.3 m from the tail, and the roof ends only 0.15 m before it,
            // which gives the steep back.
            c.cabinRearZ = -1.6f;
            c.roofFrontZ = 0.0f;
            c.roofRearZ = -1.45f;
            c.roofY = 1.5f;
            c.frontAxleZ = 1.2f;
            c.rearAxleZ = -1.2f;
            c.wheelRadius = 0.33f;
            return Car(c, "Hatchback");
        }
        case 2:
            return Car(BaseSaloon(), "Taxi", TaxiSign);
        case 3: {
            CarBody c = BaseSaloon();
            c.length = 4.75f;
            c.cabinRearZ = -2.05f;
            c.roofRearZ = -1.98f;
            c.roofY = 1.52f;
            c.rearAxleZ = -1.5f;
            return Car(c, "Estate", RoofRails);
        }
        case 4:
            return Van();
        case 5:
            return Lorry(false);
        case 6:
            return Bus();
        case 7:
            return Pickup(false);
        case 8: {
            CarBody c = BaseSaloon();
            c.length = 3.2f;
            c.width = 1.66f;
            c.noseTop = 0.82f;
            // Belt and tailTop are lowered together, so the rear deck stays level with the window
            // line as on the saloon.
            c.belt = 0.96f;
            c.tailTop = 0.96f;
            c.cowlZ = 0.85f;
            c.cabinRearZ = -1.42f;
            c.roofY = 1.62f;
            c.roofFrontZ = 0.2f;
            c.roofRearZ = -1.32f;
            c.roofInset = 0.08f;
            c.frontAxleZ = 1.02f;
            c.rearAxleZ = -1.02f;
            c.wheelRadius = 0.31f;
            return Car(c, "CityCar");
        }
        case 9:
            return Pickup(true);
        case 10:
            return Lorry(true);
    }
}

}  // namespace content::art::kit

/*
 * Turns the measurements of a car into the boxes and lofts of a shared model kit. The helpers all
 * add to one KitBuilder: geometry goes into its body and lamp meshes, while places for wheels,
 * lamps, exhausts and lights go into its kit. AddCarBody calls most of them itself; PlaceCarNodes
 * and AddLightBar are separate steps. Finish comes last, because it builds the meshes, measures
 * the result and moves the kit out of the builder.
 */
#include "content/art/VehicleKit.h"

#include <algorithm>

namespace content::art::kit {

using engine::Color;
using engine::Vec3;

namespace {
const Color kHeadLens(0.92f, 0.92f, 0.82f);
const Color kTailLens(0.85f, 0.06f, 0.05f);
}  // namespace

void AddCarBody(KitBuilder& k, const CarBody& c) {
    const float hl = c.length * 0.5f, hw = c.width * 0.5f;
    const Color paint = c.paint;
    const Color roof = c.roof.a < 0 ? c.paint : c.roof;
    // Lower body: front face, bonnet, the flat under the cabin, boot and tail, slightly narrower at
    // the bottom and at the shoulders.
    AddProfileLoft(k.body,
                   {
                       {hl - 0.12f, c.ground, hw - 0.06f, paint},
                       {hl, c.ground + 0.16f, hw - 0.02f, paint},
                       {hl, c.noseTop - 0.07f, hw - 0.04f, paint},
                       {hl - 0.24f, c.noseTop, hw - 0.08f, paint},
                       {c.cowlZ, c.belt, hw - 0.05f, paint},
                       {c.cabinRearZ, c.belt, hw - 0.05f, paint},
                       {-hl + 0.2f, c.tailTop, hw - 0.08f, paint},
                       {-hl, c.tailTop - 0.08f, hw - 0.04f, paint},
                       {-hl, c.ground + 0.16f, hw - 0.02f, paint},
                       {-hl + 0.12f, c.ground, hw - 0.06f, c.trim},
                   },
                   paint);
    // Cabin on the belt line.
    const float cw = hw - 0.1f, rw = cw - c.roofInset;
    const Color side = c.glassCabin ? c.glass : paint;
    // The cabin starts 0.02 below the belt, so it sinks into the lower body and leaves no gap
    // along the joint.
    AddProfileLoft(k.body,
                   {
                       {c.cowlZ, c.belt - 0.02f, cw, c.glass},
                       {c.roofFrontZ, c.roofY, rw, roof},
                       {c.roofRearZ, c.roofY, rw, c.glass},
                       {c.cabinRearZ, c.belt - 0.02f, cw, paint},
                   },
                   side);
    if (!c.glassCabin) {
        // Side windows as dark bands on the painted cabin.
        float y0 = c.belt + 0.1f, y1 = c.roofY - 0.1f;
        // The band has to fit the shorter of roof and cabin base at each end. With the defaults it
        // runs from -1.0 + 0.1 = -0.9 to 0.1 - 0.05 = 0.05.
        float z0 = std::max(c.cabinRearZ, c.roofRearZ) + 0.1f, z1 = std::min(c.cowlZ, c.roofFrontZ) - 0.05f;
        // How far up the sloping cabin side the middle of the band lies, which gives the side's x
        // there. By default (1.225 - 1.0) / 0.45 = 0.5, so x = 0.85 - 0.06 + 0.01 = 0.80. The 0.01
        // floor avoids dividing by zero when the roof is level with the belt.
        float t = (0.5f * (y0 + y1) - c.belt) / std::max(0.01f, c.roofY - c.belt);
        float x = cw - c.roofInset * t + 0.01f;
        for (float s : {-1.0f, 1.0f})
            k.body.AddBox({s * x, 0.5f * (y0 + y1), 0.5f * (z0 + z1)}, {0.02f, y1 - y0, z1 - z0}, c.glass);
    }
    // Bumpers.
    k.body.AddBox({0, c.ground + 0.08f, hl + 0.02f}, {c.width - 0.16f, 0.14f, 0.1f}, c.trim);
    k.body.AddBox({0, c.ground + 0.08f, -hl - 0.02f}, {c.width - 0.16f, 0.14f, 0.1f}, c.trim);
    AddHeadLamps(k, hl, c.noseTop - 0.16f, hw - 0.36f, {0.4f, 0.13f, 0.06f});
    AddTailLamps(k, -hl, c.tailTop - 0.2f, hw - 0.3f, {0.42f, 0.13f, 0.06f});
    // The outer face of each wheel ends 0.07 outside the body's half width, so the wheels set the
    // width that Finish measures.
    AddFourWheels(k, hw - c.wheelWidth * 0.5f + 0.07f, c.frontAxleZ, c.rearAxleZ, c.wheelRadius,
                  c.wheelWidth);
    // Must follow AddFourWheels: the arches are made from the wheels already in the kit.
    AddWheelArches(k, hw, c.ground, c.trim, BodyTopAt, &c);
}

// Straight lines between the profile's upper points. With the defaults, z = 1.41 lies halfway down
// the bonnet (0.9 to 1.91), giving about 0.92. The order of the tests matters: a sloping part is
// reached only when its two ends differ, so neither division can be by zero.
float BodyTopAt(const CarBody& c, float z) {
    float zn = c.length * 0.5f - 0.24f;
    if (z >= zn) return c.noseTop;
    if (z >= c.cowlZ) return c.belt + (c.noseTop - c.belt) * (z - c.cowlZ) / (zn - c.cowlZ);
    if (z >= c.cabinRearZ) return c.belt;
    float zt = -c.length * 0.5f + 0.2f;
    if (z <= zt) return c.tailTop;
    return c.belt + (c.tailTop - c.belt) * (c.cabinRearZ - z) / (c.cabinRearZ - zt);
}

void AddWheelArches(KitBuilder& k, float halfWidth, float ground, Color color,
                    float (*maxTop)(const CarBody&, float), const CarBody* body) {
    // A dark opening round each wheel on the flank, so that the tyre reads against the paint.
    for (const WheelSpot& w : k.kit.wheels) {
        float top = w.position.y + w.radius + 0.07f;
        // On a sloping bonnet or boot the lowest of three samples across the wheel counts, less
        // 0.06, so the opening stays below the body's upper edge. There is no limit unless both
        // `maxTop` and `body` are given.
        if (maxTop && body)
            for (float dz : {-w.radius, 0.0f, w.radius})
                top = std::min(top, maxTop(*body, w.position.z + dz) - 0.06f);
        // An opening that would end at or below the underside has no height to draw.
        if (top <= ground) continue;
        float s = w.position.x < 0 ? -1.0f : 1.0f;
        k.body.AddBox({s * (halfWidth + 0.005f), 0.5f * (ground + top), w.position.z},
                      {0.02f, top - ground, 2 * w.radius + 0.16f}, color * Color(0.6f, 0.6f, 0.6f, 1));
    }
}

void PlaceCarNodes(KitBuilder& k, const CarBody& c) {
    const float hl = c.length * 0.5f, hw = c.width * 0.5f;
    k.kit.smokePos = {0, c.noseTop, hl + 0.15f};
    k.kit.backwashL = {-hw + 0.2f, c.ground + 0.25f, -hl - 0.1f};
    k.kit.backwashR = {hw - 0.2f, c.ground + 0.25f, -hl - 0.1f};
    k.kit.exhausts = {Vec3(-hw + 0.45f, c.ground + 0.1f, -hl - 0.1f),
                      Vec3(hw - 0.45f, c.ground + 0.1f, -hl - 0.1f)};
    // The pipes become part of the body mesh, so this has to run before Finish. They sit 0.08
    // ahead of the stored exhaust points.
    for (const Vec3& e : k.kit.exhausts) AddCylinderZ(k.body, e + Vec3(0, 0, 0.08f), 0.06f, 0.2f, 6, c.trim);
    k.kit.arrowLeft = {-hw + 0.08f, c.tailTop - 0.02f, -hl - 0.05f};
    k.kit.arrowRight = {hw - 0.08f, c.tailTop - 0.02f, -hl - 0.05f};
}

void AddHeadLamps(KitBuilder& k, float z, float y, float halfSpacing, Vec3 size) {
    for (float s : {-1.0f, 1.0f}) {
        k.lamps.AddBox({s * halfSpacing, y, z}, size, kHeadLens);
        // The bright copy is larger and further forward than the lens, so it covers it: for a lens
        // 0.06 deep its front is at z + 0.06 against z + 0.03.
        k.kit.headlightBoxes.emplace_back(Vec3(s * halfSpacing, y, z + 0.02f),
                                          size + Vec3(0.06f, 0.05f, 0.02f));
    }
    // The light on the road ahead, as a soft pool (drawn with an additive blob material).
    k.kit.beamCentre = {0, 0.07f, z + 9.0f};
    // Width, then length: 19 long about a centre 9 ahead, the pool runs from z - 0.5 to z + 18.5.
    // A second call adds more lamps but replaces the pool.
    k.kit.beamSize = {2 * halfSpacing + 4.0f, 19.0f};
}

void AddTailLamps(KitBuilder& k, float z, float y, float halfSpacing, Vec3 size) {
    for (float s : {-1.0f, 1.0f}) k.lamps.AddBox({s * halfSpacing, y, z}, size, kTailLens);
}

// Hub height equals the radius, so the tyres touch the ground at y = 0. The order matches
// VehicleParts::wheels, and each call appends four more.
void AddFourWheels(KitBuilder& k, float halfTrack, float frontZ, float rearZ, float radius, float width) {
    k.kit.wheels.push_back({"Wheel_FL", {-halfTrack, radius, frontZ}, radius, width});
    k.kit.wheels.push_back({"Wheel_FR", {halfTrack, radius, frontZ}, radius, width});
    k.kit.wheels.push_back({"Wheel_RL", {-halfTrack, radius, rearZ}, radius, width});
    k.kit.wheels.push_back({"Wheel_RR", {halfTrack, radius, rearZ}, radius, width});
}

void AddLightBar(KitBuilder& k, float y, float z, float halfWidth) {
    k.body.AddBox({0, y + 0.05f, z}, {halfWidth * 2 + 0.1f, 0.1f, 0.32f}, Color(0.1f, 0.1f, 0.11f));
    // Only the base is geometry here; the lenses are kept as positions, so Finish leaves them out
    // of the measured height.
    k.kit.lightBar = true;
    k.kit.lightRed = {-halfWidth * 0.5f, y + 0.17f, z};
    k.kit.lightBlue = {halfWidth * 0.5f, y + 0.17f, z};
}

ModelKit Finish(KitBuilder& k, const std::string& name) {
    ModelKit kit = std::move(k.kit);
    kit.body = k.body.Build(name + "_Body");
    if (!k.lamps.Empty()) kit.lamps = k.lamps.Build(name + "_Lamps");
    if (!k.turret.Empty()) kit.turret = k.turret.Build(name + "_Turret");
    Vec3 mn = kit.body->LocalBounds().Min(), mx = kit.body->LocalBounds().Max();
    if (kit.lamps) {
        mn = engine::Min(mn, kit.lamps->LocalBounds().Min());
        mx = engine::Max(mx, kit.lamps->LocalBounds().Max());
    }
    for (const WheelSpot& w : kit.wheels) {
        Vec3 e{w.width * 0.5f, w.radius, w.radius};
        mn = engine::Min(mn, w.position - e);
        mx = engine::Max(mx, w.position + e);
    }
    if (kit.turret) {
        // The turret's mesh is in its own frame, so its bounds are shifted to where it stands on
        // the car.
        mn = engine::Min(mn, kit.turret->LocalBounds().Min() + kit.turretPos);
        mx = engine::Max(mx, kit.turret->LocalBounds().Max() + kit.turretPos);
    }
    mn.y = std::min(mn.y, 0.0f);
    // Height counts from the ground, not from the lowest vertex. Bounds from z = -3 to 5 would
    // give length 8 and centerZ 1.
    kit.size = {mx.x - mn.x, mx.y, mx.z - mn.z, 0.5f * (mn.z + mx.z)};
    kit.centre = (mn + mx) * 0.5f;
    kit.shadowWidth = kit.size.width + 0.5f;
    kit.shadowLength = kit.size.length + 0.6f;
    return kit;
}

}  // namespace content::art::kit

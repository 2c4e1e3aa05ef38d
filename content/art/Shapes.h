#pragma once
// Mesh pieces the vehicle and road-object builders share: a side profile lofted across the car (the
// body and cabin of every car), extruded outlines (badges, arrows), an x-axis cylinder (wheels,
// barrels, tanks) and the shared wheel mesh.
#include <initializer_list>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace content::art {

// One corner of a side profile: a point (z along the car, y up) and the half width of the car there.
// `edge` colours the face that runs from this corner to the next one.
struct ProfilePoint {
    float z, y, halfWidth;
    engine::Color edge;
};

// Lofts a convex side profile (corners in order, either direction) across the car, symmetric about
// x = 0. Each pair of neighbouring corners makes one face across the car; the two sides are filled
// with `sideColor`. About 4 triangles per corner.
void AddProfileLoft(engine::MeshBuilder& b, std::initializer_list<ProfilePoint> profile,
                    engine::Color sideColor);

// Extrudes a convex outline given in the xy plane (corners in order) by `depth` along z, centred on
// z = `z`. `rimColor` colours the sides, `faceColor` the front and back.
void AddExtrudedOutline(engine::MeshBuilder& b, std::initializer_list<engine::Vec2> outline, float z,
                        float depth, engine::Color faceColor, engine::Color rimColor);

// Cylinder lying along x, centred at `center`.
void AddCylinderX(engine::MeshBuilder& b, engine::Vec3 center, float radius, float length, int segments,
                  engine::Color color);
// Cylinder lying along z, centred at `center`; `endRadius` < 0 keeps the radius (a cone otherwise).
void AddCylinderZ(engine::MeshBuilder& b, engine::Vec3 center, float radius, float length, int segments,
                  engine::Color color, float endRadius = -1);

// The wheel every vehicle uses: radius 1, width 1 along x, centred; a dark tyre, a light rim and a
// spoke bar so that a turning wheel reads. Scale the wheel's object to (width, radius, radius).
engine::MeshPtr WheelMesh();

}  // namespace content::art

/*
 * Converts between track coordinates and world space for a straight or arc-shaped piece of road,
 * and works out the flat box it covers. The conversions use matrices cached from the transform, so
 * these are taken again on creation, on a move and on a world shift. When the object's LevelObject
 * sends OnInit, the box computed here replaces the one it registered with.
 */
#include "game/track/Mark.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "game/core/MathG.h"
#include "game/core/QuaternionG.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/LevelObject.h"
#include "game/track/TrackBranch.h"

namespace game {

using Korvex::BoundsG;
using Korvex::MathG;
using Korvex::QuaternionG;
using Korvex::Vector3G;

LS_DEFINE_MESSAGES(Mark, engine::Behaviour) {
    t.On(msg::OnMove, &Mark::OnMove);
    t.On(msg::OnInit, &Mark::OnInit);
    t.On(msg::OnWorldShift, &Mark::OnWorldShift);
}

Mark::Mark() : uniqueId(uniqueIdCounter++) {}

Mark::~Mark() = default;

float Mark::Length() const {
    switch (type) {
        case MarkType::Rect:
            return lengthOrRadius;
        case MarkType::Curve:
            // Arc length along the centre line: 90 degrees at radius 50 gives about 78.5.
            return arcAngle * MathG::ToRadians * lengthOrRadius;
    }
    return 0;
}

void Mark::SetLength(float v) {
    switch (type) {
        case MarkType::Rect:
            lengthOrRadius = v;
            break;
        case MarkType::Curve:
            // A curve keeps its radius and changes its angle, so the radius must not be zero.
            arcAngle = v / (lengthOrRadius * MathG::ToRadians);
            break;
    }
}

Vector3G Mark::Center() const {
    return matWorld.position() - matWorld.MultiplyVector(Vector3G::right) * lengthOrRadius * curveDir;
}

void Mark::TokenToWorld(float l, float t, Vector3G& pos, Vector3G& tang) const {
    if (type == MarkType::Curve) {
        float d = curveDir, R = lengthOrRadius;
        Vector3G centre(-d * R, 0, 0);
        QuaternionG rot = QuaternionG::AngleAxis(-(arcAngle * d * l), Vector3G::up);
        // The side offset is not multiplied by the direction, so t = 1 is the right edge either
        // way. With radius 50 and width 10 that edge lies at radius 55 for curveDir 1 and 45 for
        // -1.
        pos = matWorld.MultiplyPoint3x4(centre + rot * Vector3G(d * R + t * width * 0.5f, 0, 0));
        tang = matWorld.MultiplyVector(rot * Vector3G::forward);
        return;
    }
    pos = matWorld.MultiplyPoint3x4(Vector3G(t * width * 0.5f, 0, l * lengthOrRadius));
    tang = matWorld.MultiplyVector(Vector3G::forward);
}

void Mark::WorldToToken(Vector3G worldPos, float& l, float& t) const {
    if (type == MarkType::Curve) {
        Vector3G c = Center();
        Vector3G a = matWorld.position() - c;
        Vector3G b = worldPos - c;
        a.y = 0;
        b.y = 0;
        // The cross product tells on which side of the start the point lies; a point behind it
        // gets a negative l. Neither coordinate is clamped, so points off the mark fall outside
        // the usual ranges.
        float s = Vector3G::Cross(a, b).y < 0 ? -1.0f : 1.0f;
        l = Vector3G::Angle(a, b) / arcAngle;
        if (s == curveDir) l = -l;
        t = curveDir * 2 * (b.magnitude() - lengthOrRadius) / width;
        return;
    }
    Vector3G p = matInvWorld.MultiplyPoint3x4(worldPos);
    l = p.z / lengthOrRadius;
    t = 2 * p.x / width;
}

BoundsG Mark::ComputeBounds() const {
    Vector3G mn(1e30f, 0, 1e30f), mx(-1e30f, 0, -1e30f);
    auto add = [&](Vector3G p) {
        mn.x = std::min(mn.x, p.x);
        mn.z = std::min(mn.z, p.z);
        mx.x = std::max(mx.x, p.x);
        mx.z = std::max(mx.z, p.z);
    };
    if (type == MarkType::Curve) {
        auto edges = [&](float l) {
            Vector3G p, tg;
            TokenToWorld(l, -1, p, tg);
            add(p);
            TokenToWorld(l, 1, p, tg);
            add(p);
        };
        edges(0);
        edges(1);
        // Where the direction passes a world axis, the arc reaches its extreme in x or z.
        Vector3G f = matWorld.MultiplyVector(Vector3G::forward);
        float yaw0 = std::atan2(f.x, f.z) * MathG::ToDegrees;
        float sweep = -arcAngle * curveDir;  // yaw(l) = yaw0 + sweep * l
        if (std::fabs(sweep) > MathG::Epsilon) {
            float lo = std::min(yaw0, yaw0 + sweep), hi = std::max(yaw0, yaw0 + sweep);
            // Visits each multiple of 90 degrees within the sweep. With yaw0 = 30 and sweep = -90
            // the range is -60 to 30, so only m = 0 is tried, at l = 1/3. The ends were added
            // above.
            for (float m = std::ceil(lo / 90.0f) * 90.0f; m <= hi; m += 90.0f) {
                float l = (m - yaw0) / sweep;
                if (l > 0 && l < 1) edges(l);
            }
        }
    } else {
        float hw = width * 0.5f;
        add(matWorld.MultiplyPoint3x4({-hw, 0, 0}));
        add(matWorld.MultiplyPoint3x4({hw, 0, 0}));
        add(matWorld.MultiplyPoint3x4({-hw, 0, lengthOrRadius}));
        add(matWorld.MultiplyPoint3x4({hw, 0, lengthOrRadius}));
    }
    return BoundsG(mn, mx);
}

void Mark::UpdateMatrices() {
    matWorld = Korvex::Matrix4x4G::FromEngine(transform()->LocalToWorldMatrix());
    matInvWorld = matWorld;
    // When the fast inversion reports failure, the engine's own inverse is used, so WorldToToken()
    // still has a matrix to work with.
    if (!matInvWorld.InvertFast())
        matInvWorld = Korvex::Matrix4x4G::FromEngine(transform()->WorldToLocalMatrix());
}

void Mark::Awake() {
    UpdateMatrices();
}

void Mark::OnMove() {
    UpdateMatrices();
}

void Mark::OnInit() {
    if (LevelObject* lo = GetComponent<LevelObject>()) lo->SetBounds(ComputeBounds());
}

}  // namespace game

/*
 * Finds checkpoint crossings by comparing where a mover was with where it is now. Update queries
 * the grid around each active milestone, brings both positions of a mover into the milestone's
 * frame, lets Classify judge the move and sends the messages. No record of who is inside is kept:
 * the past comes from the mover's own previous matrix.
 */
#include "game/traffic/MileStoneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/track/LevelRoot.h"
#include "game/track/MovingLevelObject.h"
#include "game/traffic/MileStone.h"

namespace game {
namespace {

constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

}  // namespace

void MileStoneManager::Awake() {
    std::vector<MileStone*> found;
    gameObject()->GetComponentsInChildren(found, true);
    checkpoints.assign(found.begin(), found.end());
    // Room up front, so that the queries in Update seldom have to grow the list.
    _found.reserve(32);
}

MileStoneManager::Crossing MileStoneManager::Classify(const MileStone& m, engine::Vec3 p, engine::Vec3 c) {
    if (m.type == MileStone::Type::Cylindrical) {
        const engine::Vec3 up = m.upVector.SqrLength() > 0 ? m.upVector.Normalized() : engine::Vec3::Up();
        // Dropping the part along the axis leaves the distance from it, so the cylinder has no
        // ends: with an upright axis (3, 50, 4) becomes (3, 0, 4), 5 from the axis. A zero
        // upVector falls back to straight up.
        p = p - up * engine::Dot(up, p);
        c = c - up * engine::Dot(up, c);
    } else if (m.type != MileStone::Type::Spherical) {
        return {};
    }
    Crossing x;
    x.wasInside = p.Length() <= m.radius;
    x.isInside = c.Length() <= m.radius;
    // Tested only when both ends lie outside, so passedThrough is never set together with the
    // other two flags.
    if (!x.wasInside && !x.isInside) {
        // Closest point of the segment to the centre.
        const engine::Vec3 d = c - p;
        const float len2 = d.SqrLength();
        // For p (-20, 0, 6) and c (30, 0, 6), t is 1000 / 2500 = 0.4 and the closest point (0, 0,
        // 6): within a radius of 10, so the mover passed through. A mover that stood still has no
        // length to divide by and gets 0.
        const float t = len2 > 0 ? std::clamp(-engine::Dot(p, d) / len2, 0.0f, 1.0f) : 0.0f;
        x.passedThrough = (p + d * t).Length() <= m.radius;
    }
    return x;
}

void MileStoneManager::Update() {
    LevelRoot* root = LevelRoot::Grid();
    if (!root) return;
    for (const auto& ref : checkpoints) {
        MileStone* m = ref.get();
        if (!m || !m->IsActiveAndEnabled()) continue;
        LevelObject* zone = m->Level();
        if (!zone) continue;
        root->Query(zone->Bounds(), {}, m->layersMask, _found);
        // Both positions go through the milestone's present matrix, so only the mover's own move
        // counts.
        const Korvex::Matrix4x4G toLocal =
            Korvex::Matrix4x4G::FromEngine(m->transform()->WorldToLocalMatrix());
        for (LevelObject* lo : _found) {
            // The cast below depends on the IsMovable test.
            if (!lo || !lo->IsMovable() || lo == zone) continue;
            auto* mover = static_cast<MovingLevelObject*>(lo);
            const engine::Vec3 p = toLocal.MultiplyPoint3x4(mover->PrevLocalToWorld().position());
            const engine::Vec3 c = toLocal.MultiplyPoint3x4(mover->LocalToWorld().position());
            const Crossing x = Classify(*m, p, c);
            engine::GameObject* obj = lo->gameObject();
            if ((!x.wasInside && x.isInside) || x.passedThrough) {
                engine::Log::Infof(obj->Name(), " has entered checkpoint ", m->gameObject()->Name());
                obj->SendMessage(msg::OnCheckpointEnter, engine::MessageArg(static_cast<engine::Object*>(m)),
                                 kOptional);
                ++enters;
            }
            // Not an else: an object that passed through gets its exit right after its enter.
            if ((x.wasInside && !x.isInside) || x.passedThrough) {
                engine::Log::Infof(obj->Name(), " has exited checkpoint ", m->gameObject()->Name());
                obj->SendMessage(msg::OnCheckpointExit, engine::MessageArg(static_cast<engine::Object*>(m)),
                                 kOptional);
                ++exits;
            }
        }
    }
}

}  // namespace game

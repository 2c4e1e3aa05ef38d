/*
 * Keeps a moving object in the right grid cell and holds its pose of the frame before beside the
 * current one, so that others can compare the two.
 */
#include "game/track/MovingLevelObject.h"

#include "engine/scene/GameObject.h"
#include "game/track/LevelRoot.h"

namespace game {

void MovingLevelObject::Initialize() {
    LevelObject::Initialize();
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
}

void MovingLevelObject::ShiftPreviousPose(const Korvex::Vector3G& delta) {
    // Only the translation changes, so the inverse is rebuilt from the result: z 1010 with delta z
    // 1000 becomes 10.
    _prevLocalToWorld.m30 -= delta.x;
    _prevLocalToWorld.m31 -= delta.y;
    _prevLocalToWorld.m32 -= delta.z;
    _prevWorldToLocal = _prevLocalToWorld;
    _prevWorldToLocal.InvertFast();
}

void MovingLevelObject::Update() {
    _bounds = ComputeObjectBounds();
    if (!cell) {
        LevelRoot* root = LevelRoot::Grid();
        // Without a root cell the frame ends here, and neither pose advances.
        if (!root || !root->RootCell()) return;
        root->RootCell()->AttachObject(this);
    }
    LevelCell* c = cell->FindObjectContainmentCell(this);
    if (c != cell) {
        cell->DetachObject(this);
        c->AttachObject(this);
    }
    // Must come before TakeMatrices, or the previous pose would equal the new one.
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
    TakeMatrices();
}

}  // namespace game

#include "game/track/MovingLevelObject.h"

#include "engine/scene/GameObject.h"
#include "game/track/LevelRoot.h"

namespace game {

void MovingLevelObject::Initialize() {
    LevelObject::Initialize();
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
}

void MovingLevelObject::Update() {
    _bounds = ComputeObjectBounds();
    if (!cell) {
        LevelRoot* root = LevelRoot::Grid();
        if (!root || !root->RootCell()) return;
        root->RootCell()->AttachObject(this);
    }
    LevelCell* c = cell->FindObjectContainmentCell(this);
    if (c != cell) {
        cell->DetachObject(this);
        c->AttachObject(this);
    }
    _prevLocalToWorld = _localToWorld;
    _prevWorldToLocal = _worldToLocal;
    TakeMatrices();
}

}  // namespace game

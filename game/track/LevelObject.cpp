/*
 * Keeps a scene object registered in the level grid by its world box, category and layer mask.
 * Initialize() computes the box before it looks up a cell, since the lookup reads it. Later
 * changes are passed to the current cell, so that its counts keep matching the object.
 */
#include "game/track/LevelObject.h"

#include "engine/scene/GameObject.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/LevelBounds.h"
#include "game/track/LevelRoot.h"

namespace game {

using Korvex::BoundsG;

LevelObject::~LevelObject() {
    Unregister();
}

void LevelObject::TakeMatrices() {
    _transform = transform();
    _localToWorld = Korvex::Matrix4x4G::FromEngine(_transform->LocalToWorldMatrix());
    _worldToLocal = Korvex::Matrix4x4G::FromEngine(_transform->WorldToLocalMatrix());
}

BoundsG LevelObject::ComputeObjectBounds() const {
    engine::Bounds b;
    if (RendererWorldBounds(*gameObject(), b) || ColliderWorldBounds(*gameObject(), b)) return BoundsG(b);
    Korvex::Vector3G p = transform()->Position();
    return BoundsG(p, p);
}

void LevelObject::Initialize() {
    TakeMatrices();
    _bounds = ComputeObjectBounds();
    // AttachObject() does not leave a former cell, so without this a second Initialize() could
    // list the object twice.
    Unregister();
    if (LevelRoot* root = LevelRoot::Grid())
        if (LevelCell* rc = root->RootCell()) rc->FindObjectContainmentCell(this)->AttachObject(this);
    // Sent last because Mark answers with SetBounds(), which overrides the box computed above.
    gameObject()->SendMessage(msg::OnInit, {}, engine::SendMessageOptions::DontRequireReceiver);
}

void LevelObject::SetBounds(const BoundsG& b) {
    _bounds = b;
    if (!cell) return;
    LevelCell* c = cell->FindObjectContainmentCell(this);
    if (c != cell) {
        cell->DetachObject(this);
        c->AttachObject(this);
    }
}

void LevelObject::SetCategory(std::string_view c) {
    // The old category is needed here to lower its count, so the field changes only afterwards.
    if (cell) cell->NotifyObjectCategory(category, c);
    category = std::string(c);
}

void LevelObject::SetLayersMask(int mask) {
    if (cell) cell->NotifyObjectLayersMask(layersMask, mask);
    layersMask = mask;
}

void LevelObject::Unregister() {
    if (cell) cell->DetachObject(this);
    cell = nullptr;
}

void LevelObject::OnDestroy() {
    Unregister();
}

}  // namespace game

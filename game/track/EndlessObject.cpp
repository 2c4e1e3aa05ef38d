/*
 * Shows or hides a piece of dressing whenever its block is moved, by testing the block's active
 * layer against a bit mask.
 */
#include "game/track/EndlessObject.h"

#include "engine/scene/GameObject.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessBlock.h"
#include "game/track/LevelBounds.h"

namespace game {

LS_DEFINE_MESSAGES(EndlessObject, engine::Behaviour) {
    t.On(msg::OnMove, &EndlessObject::OnMove);
}

void EndlessObject::OnMove() {
    gameObject()->SendMessage(msg::ObjectOnMoveBefore, {}, engine::SendMessageOptions::DontRequireReceiver);
    EndlessBlock* block = GetComponentInParent<EndlessBlock>();
    int layer = block ? block->activeLayer : -1;
    // Mask 5 shows the object in layers 0 and 2; without a parent block the layer is -1 and it is
    // hidden.
    shown_ = layer >= 0 && layer < 32 && (layersMask & (1 << layer)) != 0;
    SetRenderersAndCollidersEnabled(*gameObject(), shown_);
    gameObject()->SendMessage(msg::ObjectOnMoveAfter, {}, engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace game

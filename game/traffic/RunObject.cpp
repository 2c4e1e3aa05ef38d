/*
 * On a hit the renderer goes off and the manager found in Start stores a copy in animatedInstance;
 * popping the block from the track returns that copy under the same type.
 */
#include "game/traffic/RunObject.h"

#include "engine/render/MeshRenderer.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/GameCore.h"
#include "game/traffic/RunObjectManager.h"

namespace game {

LS_DEFINE_MESSAGES(RunObject, engine::Behaviour) {
    t.On(msg::OnPopFromTrack, &RunObject::OnPopFromTrack);
}

void RunObject::Start() {
    if (GameCore* core = GameCore::ExistingInstance())
        if (engine::GameObject* world = engine::GameObject::Find(core->TrackObjectName()))
            objectManager = world->GetComponent<RunObjectManager>();
    // Overwrites any kind set earlier, so the manager serves this object from its Trash entry.
    type = ObjectType::Trash;
}

void RunObject::ObstacleHit() {
    if (auto* r = GetComponent<engine::MeshRenderer>(); r && r->Enabled()) r->SetEnabled(false);
    if (RunObjectManager* m = objectManager.get()) m->PlaceAnimatedObstacle(this);
}

void RunObject::OnPopFromTrack() {
    animationStarted = false;
    if (animatedInstance) {
        if (RunObjectManager* m = objectManager.get()) m->FreeAnimatedObstacle(type, animatedInstance.get());
        // Forgetting the copy keeps a second pop from freeing it while it serves another object.
        animatedInstance.reset();
    }
}

}  // namespace game

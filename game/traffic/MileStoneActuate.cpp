/*
 * Turns contacts with player-tagged colliders into checkpoint reports, using the entered flag to
 * ignore repeats until an exit clears it.
 */
#include "game/traffic/MileStoneActuate.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/track/RaceHub.h"

namespace game {

void MileStoneActuate::OnTriggerEnter(engine::Collider* other) {
    if (!other || entered || !other->gameObject()->CompareTag(tags::Player)) return;
    entered = true;
    ++crossings;
    PagesHub::Get().OnCheckpointEnter();
}

void MileStoneActuate::OnTriggerExit(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag(tags::Player)) entered = false;
}

}  // namespace game

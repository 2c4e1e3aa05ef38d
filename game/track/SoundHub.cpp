/*
 * Searches the scene on each call and caches nothing.
 */
#include "game/track/SoundHub.h"

#include "engine/app/Engine.h"

namespace game {

SoundHub* SoundHub::Find() {
    return engine::FindObjectOfType<SoundHub>();
}

}  // namespace game

/*
 * Searches for the level root afresh on each call, caching nothing.
 */
#include "game/core/LevelHub.h"

#include "engine/app/Engine.h"

namespace game {

LevelHub* LevelHub::Find() {
    return engine::FindObjectOfType<LevelHub>();
}

}  // namespace game

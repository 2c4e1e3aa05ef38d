#pragma once
// The component at the root of the race scene's hierarchy. Its object is the target of the game-wide
// broadcasts (race start and end, pause and resume, car and booster changes), which reach every object
// below it.
#include "engine/scene/GameObject.h"
#include "game/core/Singleton.h"

namespace game {

class LevelRoot : public Singleton<LevelRoot> {
public:
    // The object that receives the level-wide broadcasts.
    engine::GameObject* Root() const { return gameObject(); }
};

}  // namespace game

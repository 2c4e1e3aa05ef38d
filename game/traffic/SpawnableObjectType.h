#pragma once
// The tag that tells the kind of every object the spawner places. The spawner adds it to an object that
// lacks it and writes the kind at every placement.
#include "engine/scene/Component.h"
#include "game/core/PoolTypes.h"

namespace game {

class SpawnableObjectType : public engine::Behaviour {
public:
    PoolObjectType type = PoolObjectType::Count;
};

}  // namespace game

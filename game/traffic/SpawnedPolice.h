#pragma once
// What the spawner asks of the police behaviour of a police car (PoliceActivity derives from this): how
// it enters the chase, its turn inside a wave, and whether it may be taken off the road.
#include "engine/scene/Component.h"
#include "game/core/PoolTypes.h"

namespace game {

// PoliceActivity::EnterStyle.
enum class PoliceEnterStyle { FromBehind = 0, FromFront = 1 };

// EnemiesManager::EnemyData: what "ActivatePolice" asks the spawner to place.
struct EnemyData {
    PoolObjectType type = PoolObjectType::Police;  // Police or PoliceInterceptor
    PoliceEnterStyle enterStyle = PoliceEnterStyle::FromFront;
    int quantity = 1;
};

class SpawnedPolice : public engine::Behaviour {
public:
    virtual void SetEnterStyle(PoliceEnterStyle style) = 0;
    // Turn order inside a wave: the spawner wakes the car whose turn follows the one that left.
    virtual int MyTurn() const = 0;
    virtual void SetMyTurn(int turn) = 0;
    // The car has left the chase and may be handed back to its pool.
    virtual bool CanBeDestroyed() const = 0;
};

}  // namespace game

#pragma once
// Messages of what is on the road: the spawner, traffic, police, road works, pickups, milestones and the
// tank. Send and handle by these constants, never by a string literal: a misspelt name fails to compile. The
// names are the game's message vocabulary, spelt as it is (misspellings included).
#include "engine/scene/Messages.h"

namespace game::msg {

// Spawner and police waves
inline const engine::MessageId ActivatePolice{"ActivatePolice"};
inline const engine::MessageId DectivatePolice{"DectivatePolice"};
inline const engine::MessageId ActivateNextPoliceCar{"ActivateNextPoliceCar"};
inline const engine::MessageId InitializeDistance{"InitializeDistance"};
inline const engine::MessageId ActivateBlockRoad{"ActivateBlockRoad"};
inline const engine::MessageId SpawnSingleObstacle{"SpawnSingleObstacle"};
inline const engine::MessageId AvoidLaneForRoadWork{"AvoidLaneForRoadWork"};
inline const engine::MessageId ChangeLaneForRoadWorks{"ChangeLaneForRoadWorks"};
inline const engine::MessageId Initialize{"Initialize"};

// Traffic and police cars
inline const engine::MessageId OnReset{"OnReset"};
inline const engine::MessageId OnResetVehicle{"OnResetVehicle"};
inline const engine::MessageId OnPauseChangeLaneUpdate{"OnPauseChangeLaneUpdate"};
inline const engine::MessageId OnOpponentDestroyed{"OnOpponentDestroyed"};
inline const engine::MessageId OnChangeLanePolice{"OnChangeLanePolice"};
inline const engine::MessageId OnChangeLaneEnd{"OnChangeLaneEnd"};
inline const engine::MessageId OnChangeLaneDipper{"OnChangeLaneDipper"};
inline const engine::MessageId OnLateralcollision{"OnLateralcollision"};
inline const engine::MessageId ResetBadAss{"ResetBadAss"};
inline const engine::MessageId OnEndPoliceCar{"OnEndPoliceCar"};
inline const engine::MessageId OnPoliceDestroyed{"OnPoliceDestroyed"};

// Pickups and effects
inline const engine::MessageId ResetBonus{"ResetBonus"};
inline const engine::MessageId Spawn{"Spawn"};
inline const engine::MessageId SpawnInPoint{"SpawnInPoint"};
inline const engine::MessageId BonusSpecialTrigger{"BonusSpecialTrigger"};
inline const engine::MessageId PlayDebris{"PlayDebris"};

// Milestones and the tank gun
inline const engine::MessageId OnCheckpointExit{"OnCheckpointExit"};
inline const engine::MessageId FireTank{"FireTank"};

}  // namespace game::msg

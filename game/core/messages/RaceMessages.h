#pragma once
// Messages of race control: what the race controller broadcasts to the level and the world, sends to the
// car, the camera and its own object, and what the pages and pickups send to it.
// Send and handle by these constants, never by a string literal: a misspelt name fails to compile.
// The names are the game's message vocabulary, spelt as it is (misspellings included).
#include "engine/scene/Messages.h"

namespace game::msg {

// Race lifecycle, broadcast to the level (then the world)
inline const engine::MessageId OnGameover{"OnGameover"};
inline const engine::MessageId OnStartGame{"OnStartGame"};
inline const engine::MessageId ShiftPlayerForward{"ShiftPlayerForward"};
inline const engine::MessageId OnStartPlayerRun{"OnStartPlayerRun"};
inline const engine::MessageId RestartEnemiesManager{"RestartEnemiesManager"};
inline const engine::MessageId OnTimeEnded{"OnTimeEnded"};
inline const engine::MessageId PlayerIsResurrected{"PlayerIsResurrected"};
inline const engine::MessageId OnChangePlayerCar{"OnChangePlayerCar"};
inline const engine::MessageId OnEquipBooster{"OnEquipBooster"};

// Sent to the car
inline const engine::MessageId RaceStarted{"RaceStarted"};
inline const engine::MessageId RestoreMaxSpeed{"RestoreMaxSpeed"};
inline const engine::MessageId OnCheckpointEnter{"OnCheckpointEnter"};
inline const engine::MessageId OnNitroActive{"OnNitroActive"};
inline const engine::MessageId OnNitroUpdate{"OnNitroUpdate"};
inline const engine::MessageId OnShieldActive{"OnShieldActive"};
inline const engine::MessageId ActivateMagnetFx{"ActivateMagnetFx"};
inline const engine::MessageId ActivateBlink{"ActivateBlink"};
inline const engine::MessageId OnChangePlayerEffect{"OnChangePlayerEffect"};
inline const engine::MessageId OnCollisionProtectionActivation{"OnCollisionProtectionActivation"};

// Sent by the car to the race (level or controller)
inline const engine::MessageId OnNitroEnd{"OnNitroEnd"};
inline const engine::MessageId PlayerIsDead{"PlayerIsDead"};
inline const engine::MessageId OnDead{"OnDead"};
inline const engine::MessageId BackToDefaultCar{"BackToDefaultCar"};
inline const engine::MessageId EndExtendGameplay{"EndExtendGameplay"};

// Sent to the race controller and its object
inline const engine::MessageId OnInitGameplayTime{"OnInitGameplayTime"};
inline const engine::MessageId OnUpdateGameplayTime{"OnUpdateGameplayTime"};
inline const engine::MessageId OnChangeVehicleSpawnData{"OnChangeVehicleSpawnData"};
inline const engine::MessageId OnBonusCollected{"OnBonusCollected"};
inline const engine::MessageId ReactivatePlayer{"ReactivatePlayer"};
inline const engine::MessageId ActivateNitro{"ActivateNitro"};
inline const engine::MessageId SaveDistancesForSpecialCar{"SaveDistancesForSpecialCar"};
inline const engine::MessageId RestoreDistancesForSpecialCar{"RestoreDistancesForSpecialCar"};

// Sent to the camera
inline const engine::MessageId StartShakeCamera{"StartShakeCamera"};
inline const engine::MessageId StopShakeCamera{"StopShakeCamera"};
inline const engine::MessageId OnSlideshowEvent{"OnSlideshowEvent"};
inline const engine::MessageId OnResetCameraEvent{"OnResetCameraEvent"};
inline const engine::MessageId OnNitroCameraEvent{"OnNitroCameraEvent"};
inline const engine::MessageId OnFinalCameraEvent{"OnFinalCameraEvent"};

}  // namespace game::msg

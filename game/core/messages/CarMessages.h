#pragma once
// Messages of the player car: steering input, effects and sounds, near misses and the camera state machine.
// Send and handle by these constants, never by a string literal: a misspelt name fails to compile.
// The names are the game's message vocabulary, spelt as it is (misspellings included).
#include "engine/scene/Messages.h"

namespace game::msg {

// Steering areas and buttons of the race page, sent to the car
inline const engine::MessageId OnLeftInputDown{"OnLeftInputDown"};
inline const engine::MessageId OnLeftInputUp{"OnLeftInputUp"};
inline const engine::MessageId OnRightInputDown{"OnRightInputDown"};
inline const engine::MessageId OnRightInputUp{"OnRightInputUp"};
inline const engine::MessageId ActivateHorn{"ActivateHorn"};
inline const engine::MessageId ActivateDipper{"ActivateDipper"};

// Inside the car
inline const engine::MessageId PlayPlayerSound{"PlayPlayerSound"};
inline const engine::MessageId ActivateNitroFx{"ActivateNitroFx"};
inline const engine::MessageId ActivateShieldFx{"ActivateShieldFx"};
inline const engine::MessageId ActivateShadow{"ActivateShadow"};
inline const engine::MessageId ActivateDraftFx{"ActivateDraftFx"};
inline const engine::MessageId ActivateDraftParticles{"ActivateDraftParticles"};
// Headlights on or off (bool), e.g. from a tunnel on the road
inline const engine::MessageId OnActivateLights{"OnActivateLights"};

// Sent by the car to what it hits
inline const engine::MessageId PalyerHasCollided{"PalyerHasCollided"};
inline const engine::MessageId OnPlayerWithShieldCollison{"OnPlayerWithShieldCollison"};

// Sent by the car to every live traffic car (int: the car's lane pair, lane / 2)
inline const engine::MessageId ActiveSuperDipper{"ActiveSuperDipper"};

// Camera state machine
inline const engine::MessageId OnFollowCharaEnter{"OnFollowCharaEnter"};
inline const engine::MessageId OnFollowCharaExec{"OnFollowCharaExec"};
inline const engine::MessageId OnInterpolateStateEnter{"OnInterpolateStateEnter"};
inline const engine::MessageId OnInterpolateStateExec{"OnInterpolateStateExec"};
inline const engine::MessageId OnInterpolateStateExit{"OnInterpolateStateExit"};
inline const engine::MessageId NoFirstFrame{"NoFirstFrame"};

}  // namespace game::msg

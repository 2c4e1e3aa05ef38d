#pragma once
// Messages of the endless track, its time sources and the level root.
// Send and handle by these constants, never by a string literal: a misspelt name fails to compile.
// The names are the game's message vocabulary, spelt as it is (misspellings included).
#include "engine/scene/Messages.h"

namespace game::msg {

// Blocks, marks and level objects
inline const engine::MessageId OnMove{"OnMove"};
inline const engine::MessageId OnInit{"OnInit"};
inline const engine::MessageId OnPopFromTrack{"OnPopFromTrack"};
inline const engine::MessageId ObjectOnMoveBefore{"ObjectOnMoveBefore"};
inline const engine::MessageId ObjectOnMoveAfter{"ObjectOnMoveAfter"};
inline const engine::MessageId ChangeAmbient{"ChangeAmbient"};

// Track follower, sent to the car and the camera
inline const engine::MessageId OnStartRunning{"OnStartRunning"};
inline const engine::MessageId OnBlockChanged{"OnBlockChanged"};
inline const engine::MessageId OnBranchChanged{"OnBranchChanged"};
inline const engine::MessageId OnEndRunning{"OnEndRunning"};

// Master clock, broadcast to the level
inline const engine::MessageId OnPause{"OnPause"};
inline const engine::MessageId OnResume{"OnResume"};

// Floating origin, broadcast to every root object with the amount the scene moved back (Vec3)
inline const engine::MessageId OnWorldShift{"OnWorldShift"};

}  // namespace game::msg

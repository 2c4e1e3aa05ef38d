#pragma once
// The pool kinds moved to game/core/PoolTypes.h (the configuration and the sound manager need them as
// well); this forward keeps the traffic's own includes working. Include the core header in new code.
#include "game/core/PoolTypes.h"

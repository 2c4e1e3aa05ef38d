#include "game/track/LevelRoot.h"

namespace game {}  // namespace game

#pragma once
// The race camera of the other camera set-up: the same follow, views and shakes as FollowPlayer, but it
// looks higher above the road by default, and its mode toggle keeps its own flag, which starts at 1, so
// that the first toggle selects mode 0.
#include "game/car/FollowPlayer.h"

namespace game {

class FollowPlayer1 : public FollowPlayer {
public:
    FollowPlayer1() { targetOffset = {0, 10, 5.3f}; }

    int cam = 1;

    void ChangeCameraMode() override;
};

}  // namespace game

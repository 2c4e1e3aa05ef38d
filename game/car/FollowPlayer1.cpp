/*
 * Toggles the camera mode through its own flag, copied to cameraIndex.
 */
#include "game/car/FollowPlayer1.h"

namespace game {

void FollowPlayer1::ChangeCameraMode() {
    cam = cam == 0 ? 1 : 0;
    cameraIndex = cam;
    ChangeCamera();
}

}  // namespace game

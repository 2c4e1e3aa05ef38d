/*
 * Pairs a show request with a hide request, with OrbanoAds turning a negative sceneIndex into the
 * current placement.
 */
#include "game/services/OrbanoNativeAd.h"

#include "game/services/OrbanoAds.h"

namespace game {

void OrbanoNativeAd::OnEnable() {
    OrbanoAds::Instance().Request(AdKind::NativeAd, sceneIndex);
}

void OrbanoNativeAd::OnDisable() {
    OrbanoAds::Instance().Request(AdKind::HideNativeAd, sceneIndex);
}

}  // namespace game

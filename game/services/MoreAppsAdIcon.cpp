/*
 * Pairs a show request with a hide request; OrbanoAds resolves a negative sceneIndex when each is
 * sent.
 */
#include "game/services/MoreAppsAdIcon.h"

#include "game/services/OrbanoAds.h"

namespace game {

void MoreAppsAdIcon::OnEnable() {
    OrbanoAds::Instance().Request(AdKind::MoreAppsAdIcon, sceneIndex);
}

void MoreAppsAdIcon::OnDisable() {
    OrbanoAds::Instance().Request(AdKind::MoreAppsHideAdIcon, sceneIndex);
}

}  // namespace game

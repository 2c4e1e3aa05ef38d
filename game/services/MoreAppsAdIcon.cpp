#include "game/services/MoreAppsAdIcon.h"

#include "game/services/OrbanoAds.h"

namespace game {

void MoreAppsAdIcon::OnEnable() {
    OrbanoAds::Instance().Service().Request(AdKind::MoreAppsAdIcon, sceneIndex);
}

void MoreAppsAdIcon::OnDisable() {
    OrbanoAds::Instance().Service().Request(AdKind::MoreAppsHideAdIcon, sceneIndex);
}

}  // namespace game

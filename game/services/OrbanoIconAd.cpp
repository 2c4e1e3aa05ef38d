/*
 * Cycles an icon advert between shown and hidden with two countdowns, of which at most one runs at
 * a time. OnEnable starts the cycle and OnDisable stops both.
 */
#include "game/services/OrbanoIconAd.h"

#include "engine/time/Time.h"
#include "game/services/OrbanoAds.h"

namespace game {

void OrbanoIconAd::OnEnable() {
    OrbanoAds::Instance().Request(AdKind::AdIcon, sceneIndex);
    toHide = refreshEvery;
    toShow = -1;
}

void OrbanoIconAd::OnDisable() {
    OrbanoAds::Instance().Request(AdKind::HideAdIcon, sceneIndex);
    toHide = toShow = -1;
}

void OrbanoIconAd::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    // By default about 8 s shown, then 0.5 s hidden. Each countdown restarts from its full value,
    // so a frame's overshoot is not carried over.
    if (toHide >= 0) {
        toHide -= dt;
        if (toHide <= 0) {
            OrbanoAds::Instance().Request(AdKind::HideAdIcon, sceneIndex);
            toHide = -1;
            toShow = reshowAfter;
        }
    } else if (toShow >= 0) {
        toShow -= dt;
        if (toShow <= 0) {
            OrbanoAds::Instance().Request(AdKind::AdIcon, sceneIndex);
            toShow = -1;
            toHide = refreshEvery;
        }
    }
}

}  // namespace game

/*
 * Each time it is enabled, sends two requests for the active scene's placement.
 */
#include "game/services/BackToMainMenuAd.h"

#include "game/services/OrbanoAds.h"

namespace game {

void BackToMainMenuAd::OnEnable() {
    auto& ads = OrbanoAds::Instance();
    ads.ShowInterstitial();
    ads.ShowSmartBanner();
}

}  // namespace game

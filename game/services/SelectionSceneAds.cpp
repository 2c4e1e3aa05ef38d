/*
 * Asks OrbanoAds for an interstitial and then the smart banner at each enable.
 */
#include "game/services/SelectionSceneAds.h"

#include "game/services/OrbanoAds.h"

namespace game {

void SelectionSceneAds::OnEnable() {
    auto& ads = OrbanoAds::Instance();
    ads.ShowInterstitial();
    ads.ShowSmartBanner();
}

}  // namespace game

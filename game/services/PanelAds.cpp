/*
 * Swaps advert requests as a panel opens and closes; closing sends no HideBanner, only requests
 * for the standard banner and icon.
 */
#include "game/services/PanelAds.h"

#include "game/services/OrbanoAds.h"

namespace game {

void PanelAds::OnEnable() {
    auto& ads = OrbanoAds::Instance();
    ads.ShowInterstitial();
    ads.ShowBigBannerTopLeft();
    ads.ShowBigBannerTopRight();
    ads.HideAdIcon();
}

void PanelAds::OnDisable() {
    auto& ads = OrbanoAds::Instance();
    ads.ShowSmartBanner();
    ads.ShowAdIcon();
}

}  // namespace game

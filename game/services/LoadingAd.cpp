/*
 * Sends three requests when enabled and a single HideBanner when disabled, all for the active
 * scene's placement.
 */
#include "game/services/LoadingAd.h"

#include "game/services/OrbanoAds.h"

namespace game {

void LoadingAd::OnEnable() {
    auto& ads = OrbanoAds::Instance();
    ads.HideAdIcon();
    ads.ShowBigBannerTopLeft();
    ads.ShowBigBannerTopRight();
}

void LoadingAd::OnDisable() {
    auto& ads = OrbanoAds::Instance();
    ads.HideBanner();
}

}  // namespace game

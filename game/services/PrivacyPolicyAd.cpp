/*
 * Hides the banner and the icon advert when enabled, and asks OrbanoAds for both again when
 * disabled.
 */
#include "game/services/PrivacyPolicyAd.h"

#include "game/services/OrbanoAds.h"

namespace game {

void PrivacyPolicyAd::OnEnable() {
    auto& ads = OrbanoAds::Instance();
    ads.HideBanner();
    ads.HideAdIcon();
}

void PrivacyPolicyAd::OnDisable() {
    auto& ads = OrbanoAds::Instance();
    ads.ShowSmartBanner();
    ads.ShowAdIcon();
}

}  // namespace game

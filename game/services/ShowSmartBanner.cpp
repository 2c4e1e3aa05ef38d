/*
 * Each enable asks OrbanoAds for the smart banner again.
 */
#include "game/services/ShowSmartBanner.h"

#include "game/services/OrbanoAds.h"

namespace game {

void ShowSmartBanner::OnEnable() {
    auto& ads = OrbanoAds::Instance();
    ads.ShowSmartBanner();
}

}  // namespace game

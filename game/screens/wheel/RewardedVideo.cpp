#include "game/screens/wheel/RewardedVideo.h"

#include "game/screens/wheel/ExchangeCoins.h"
#include "game/screens/wheel/GetFreeTurn.h"
#include "game/services/OrbanoAds.h"

namespace game {

void RewardedVideo::Watch() {
    // The scene may be left while the video plays: the reward then finds nothing to switch on.
    engine::Ref<RewardedVideo> self(this);
    OrbanoAds::Instance().ShowRewardedVideo([self] {
        if (RewardedVideo* v = self.get()) v->Rewarded();
    });
}

void RewardedVideo::Rewarded() {
    if (ExchangeCoins::IsExchangeCoins && ExchnageCoinsButton) {
        ExchnageCoinsButton->SetInteractable(true);
        RewardNo = 1;
    }
    if (GetFreeTurn::IsGetFreeTurn && FreeTurnButton) {
        FreeTurnButton->SetInteractable(true);
        RewardNo = 2;
    }
}

}  // namespace game

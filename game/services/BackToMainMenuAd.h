#pragma once
// On the way back to the main menu: an interstitial, then the standard banner.
#include "engine/scene/Component.h"

namespace game {

class BackToMainMenuAd : public engine::Behaviour {
public:
    void OnEnable() override;
};

}  // namespace game

#pragma once
// On the car selection screen: an interstitial, then the standard banner.
#include "engine/scene/Component.h"

namespace game {

class SelectionSceneAds : public engine::Behaviour {
public:
    void OnEnable() override;
};

}  // namespace game

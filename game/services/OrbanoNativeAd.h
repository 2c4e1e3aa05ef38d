#pragma once
// A native advert in the panel this component sits on, for the placement `sceneIndex` (the active
// scene's unless authored).
#include "engine/scene/Component.h"
#include "game/services/OrbanoAds.h"

namespace game {

class OrbanoNativeAd : public engine::Behaviour {
public:
    int sceneIndex = OrbanoAds::kActiveScene;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

#pragma once
// An icon advert on the object this component sits on, for the placement `sceneIndex`: shown when
// enabled, then refreshed every `refreshEvery` seconds (hidden, and shown again `reshowAfter` later),
// on real time so a paused game does not freeze it. Hidden when disabled.
#include "engine/scene/Component.h"
#include "game/services/OrbanoAds.h"

namespace game {

class OrbanoIconAd : public engine::Behaviour {
public:
    int sceneIndex = OrbanoAds::kActiveScene;
    float refreshEvery = 8.0f;
    float reshowAfter = 0.5f;

    // Working state: seconds until the next hide, and until the reshow (-1: not running).
    float toHide = -1;
    float toShow = -1;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace game

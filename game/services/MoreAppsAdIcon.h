#pragma once
// The more-apps icon advert of a scene, for the placement `sceneIndex` (the active
// scene's unless authored).
#include "engine/scene/Component.h"
#include "game/services/OrbanoAds.h"

namespace game {

class MoreAppsAdIcon : public engine::Behaviour {
public:
    int sceneIndex = OrbanoAds::kActiveScene;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

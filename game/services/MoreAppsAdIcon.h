#pragma once
// The more-apps icon advert of a scene, for the placement `sceneIndex`.
#include "engine/scene/Component.h"

namespace game {

class MoreAppsAdIcon : public engine::Behaviour {
public:
    int sceneIndex = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

#pragma once
// A native advert in the panel this component sits on, for the placement `sceneIndex`.
#include "engine/scene/Component.h"

namespace game {

class OrbanoNativeAd : public engine::Behaviour {
public:
    int sceneIndex = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

#pragma once
// On a loading screen: icon adverts away, large banners in both top corners; the banner goes
// when the screen does.
#include "engine/scene/Component.h"

namespace game {

class LoadingAd : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

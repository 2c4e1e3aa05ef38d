#pragma once
// On a panel with room for large banners: an interstitial, the large banners and no icon adverts
// while it is open; the standard banner and the icon adverts again when it closes.
#include "engine/scene/Component.h"

namespace game {

class PanelAds : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

#pragma once
// Asks for the standard banner when its screen opens.
#include "engine/scene/Component.h"

namespace game {

class ShowSmartBanner : public engine::Behaviour {
public:
    void OnEnable() override;
};

}  // namespace game

#pragma once
// On the privacy screen: no banner and no icon adverts while it is open; both again after.
#include "engine/scene/Component.h"

namespace game {

class PrivacyPolicyAd : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game

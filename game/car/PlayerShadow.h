#pragma once
// Keeps a shadow object flat on the road under a car: it stays at the terrain's height whatever the
// car's height, and turns only with the car's heading. Used on traffic cars too.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class PlayerShadow : public engine::Behaviour {
    LS_DECLARE_MESSAGES(PlayerShadow)
public:
    // Authored.
    engine::Ref<engine::GameObject> playerRef;
    float shadowVerticalOffset = -0.5f;
    float terrainHeight = 0;

    // Working state: the shadow's local position on the first frame.
    engine::Vec3 baseOffset;

    void ActivateShadow(bool active) { gameObject()->SetActive(active); }

    void Start() override;
    void Update() override;
};

}  // namespace game

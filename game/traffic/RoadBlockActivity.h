#pragma once
// A road-works obstacle in a closed lane: the player's car that runs into it loses some of its
// forward speed (by the obstacle's damage level), hears the smash and sees the hit effect, and the
// obstacle goes back to its pool. It also goes back once the player is 30 past it.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class RoadBlockActivity : public engine::Behaviour {
    LS_DECLARE_MESSAGES(RoadBlockActivity)
public:
    enum class DamageLevel { Low = 0, Medium = 1, High = 2 };

    // Authored per obstacle template.
    DamageLevel damageLevel = DamageLevel::Medium;

    // The share of forward speed a hit leaves: 0.95, 0.9, 0.85; 1 for any other value.
    static float SpeedFactor(DamageLevel level);

    void OnChangePlayerCar();
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Ref<engine::GameObject> player;
};

}  // namespace game

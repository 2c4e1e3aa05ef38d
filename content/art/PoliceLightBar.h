#pragma once
// The roof lenses of a police car: while the car's flashing lights play (the particle system of its
// "PoliceLights" object) or `forceOn` is set, the red and the blue lens take turns, bright and dim;
// otherwise both stay dim. A look only: the police behaviour switches the lights by playing and
// stopping that particle system.
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

namespace content::art {

class PoliceLightBar final : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::MeshRenderer> redLens;
    engine::Ref<engine::MeshRenderer> blueLens;
    engine::Ref<engine::ParticleSystem> lights;
    float period = 0.5f;  // seconds for one red and one blue flash
    bool forceOn = false;

    // Whether the lenses are flashing now, and which one is lit (true: red).
    bool Flashing() const;
    bool RedLit() const { return redLit_; }

    void Update() override;
    // Sets the lenses for a moment `t` seconds into the flashing (or dims both when not flashing).
    void Apply(double t);

private:
    bool redLit_ = false;
};

}  // namespace content::art

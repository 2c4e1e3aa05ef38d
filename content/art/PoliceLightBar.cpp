/*
 * Turns the elapsed time and the state of the light particles into a tint for each lens, worked
 * out afresh every frame.
 */
#include "content/art/PoliceLightBar.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace content::art {

namespace {
const engine::Color kDim(0.3f, 0.3f, 0.3f, 1);
const engine::Color kBright(1, 1, 1, 1);
}  // namespace

bool PoliceLightBar::Flashing() const {
    if (forceOn) return true;
    engine::ParticleSystem* ps = lights.get();
    return ps && ps->IsPlaying() && ps->gameObject()->ActiveInHierarchy();
}

void PoliceLightBar::Update() {
    Apply(engine::Time::ElapsedTime());
}

void PoliceLightBar::Apply(double t) {
    bool on = Flashing();
    // Place within the cycle, 0 to 1: period 0.5 and t = 1.3 give 0.3 / 0.5 = 0.6, so blue is lit.
    // A period near zero would break the division, so p stays 0.
    double p = period > 0.01f ? std::fmod(t, static_cast<double>(period)) / period : 0.0;
    redLit_ = on && p < 0.5;
    bool blueLit = on && !redLit_;
    if (engine::MeshRenderer* r = redLens.get()) r->SetTint(redLit_ ? kBright : kDim);
    if (engine::MeshRenderer* b = blueLens.get()) b->SetTint(blueLit ? kBright : kDim);
}

}  // namespace content::art

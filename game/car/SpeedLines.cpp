/*
 * Moves a strength between 0 and 1 towards the nitro's state each frame, and derives the mesh's
 * visibility, position and opacity from it. The messages only change `burning`, so a nitro that
 * ends early fades out from the strength it had reached.
 */
#include "game/car/SpeedLines.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"

namespace game {

LS_DEFINE_MESSAGES(SpeedLines, engine::Behaviour) {
    t.On(msg::OnNitroCameraEvent, &SpeedLines::OnNitroCameraEvent);
    t.On(msg::OnEndRunning, &SpeedLines::OnEndRunning);
}

void SpeedLines::Start() {
    if (lines) renderer_ = lines->GetComponent<engine::MeshRenderer>();
    Show();
}

void SpeedLines::Update() {
    const float dt = engine::Time::DeltaTime();
    // A frame of 0.03 s with a fade-in of 0.3 s adds 0.1. A fade time of zero or less jumps
    // straight to the end value.
    if (burning)
        strength = fadeInTime > 0 ? std::min(1.0f, strength + dt / fadeInTime) : 1.0f;
    else
        strength = fadeOutTime > 0 ? std::max(0.0f, strength - dt / fadeOutTime) : 0.0f;
    // The remainder carries over, so the wrap does not jump: 39.5 + 70 * 0.02 = 40.9 becomes 0.9
    // with a period of 40.
    if (strength > 0 && period > 0) travelled = std::fmod(travelled + streamSpeed * dt, period);
    Show();
}

void SpeedLines::Show() {
    if (!lines) return;
    const bool visible = strength > 0;
    // Switches the object only when its state really changes, as Show runs every frame.
    if (lines->ActiveSelf() != visible) lines->SetActive(visible);
    if (!visible) return;
    lines->transform()->SetLocalPosition({0, 0, -travelled});
    if (renderer_) renderer_->SetTint(engine::Color(1, 1, 1, strength * maxAlpha));
}

}  // namespace game

/*
 * Composes a small yaw onto the local rotation each update, renormalising so that rounding errors
 * do not build up.
 */
#include "content/art/SpinLook.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace content::art {

void SpinLook::Update() {
    engine::Transform* t = transform();
    t->SetLocalRotation(
        (t->LocalRotation() * engine::Quat::Euler(0, degreesPerSecond * engine::Time::DeltaTime(), 0))
            .Normalized());
}

}  // namespace content::art

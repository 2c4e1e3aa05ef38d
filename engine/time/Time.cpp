/*
 * Reads answer from the fixed clock while inFixed_ is set and from the scaled frame clock
 * otherwise.
 */
#include "engine/time/Time.h"

namespace engine {

float Time::DeltaTime() {
    return inFixed_ ? fixedDelta_ : delta_;
}
double Time::ElapsedTime() {
    return inFixed_ ? fixedTime_ : time_;
}
void Time::SetFixedDeltaTime(float dt) {
    // Zero, negative and NaN steps become 1e-4, so the step stays positive.
    fixedDelta_ = dt > 1e-4f ? dt : 1e-4f;
}

void Time::ResetForTests() {
    delta_ = unscaledDelta_ = 0;
    time_ = unscaledTime_ = realtime_ = fixedTime_ = 0;
    fixedDelta_ = 0.02f;
    timeScale_ = 1.0f;
    maxDelta_ = 1.0f / 3.0f;
    frameCount_ = fixedSteps_ = 0;
    inFixed_ = false;
}

}  // namespace engine

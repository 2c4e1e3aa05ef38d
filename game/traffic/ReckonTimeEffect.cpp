/*
 * Drives slow motion from a queue of ramps. AddInterpEffect and ReturnToNormal put ramps in the
 * queue, and Update applies the front one each frame and drops it when it reports its end. Ramps
 * read elapsed time from the component's own TimeSource, which is registered with TimeManager and
 * stopped and restarted by the pause messages, while their result goes to the master source.
 */
#include "game/traffic/ReckonTimeEffect.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/TrackMessages.h"

namespace game {

LS_DEFINE_MESSAGES(ReckonTimeEffect, engine::Behaviour) {
    t.On(msg::OnPause, &ReckonTimeEffect::OnPause);
    t.On(msg::OnResume, &ReckonTimeEffect::OnResume);
}

namespace {
Korvex::TimeSource* Master() {
    TimeManager* tm = TimeManager::ExistingInstance();
    return tm ? tm->MasterSource().get() : nullptr;
}
}  // namespace

ReckonTimeEffect::InterpEffect::InterpEffect(float d, float startFactor, float endFactor,
                                             std::shared_ptr<Korvex::TimeSource> source)
    : duration(d),
      timeFactorStart(startFactor),
      timeFactorEnd(endFactor),
      startTime(source ? source->TotalTime() : 0.0f),
      timesource(std::move(source)),
      prevFixedDeltaTime(engine::Time::FixedDeltaTime()) {}

bool ReckonTimeEffect::InterpEffect::Update() {
    const float t = (timesource ? timesource->TotalTime() : 0.0f) - startTime;
    // A ramp from 1 to 0.2 over 2 seconds gives 1 * -0.8 / 2 + 1 = 0.6 after one second. The floor
    // of 0 keeps a late frame from making the multiplier negative.
    const float m =
        std::max(0.0f, InterpLinear(t, timeFactorStart, timeFactorEnd - timeFactorStart, duration));
    Korvex::TimeSource* master = Master();
    if (master) master->SetTimeMultiplier(m);
    // At a multiplier of 0 the physics step keeps its last value, because a fixed step has to stay
    // positive.
    if (m > 0) engine::Time::SetFixedDeltaTime(m * prevFixedDeltaTime);
    if (t >= duration) {
        // The frame that ends the ramp usually lands past its duration, so the multiplier is set
        // to the exact end value instead of the extrapolated one.
        if (master) master->SetTimeMultiplier(timeFactorEnd);
        return true;
    }
    return false;
}

void ReckonTimeEffect::EnsureSource() {
    // Creates and registers the clock once. The methods that queue ramps call this too, so a ramp
    // may be added before Start has run.
    if (myTimeSource) return;
    myTimeSource = std::make_shared<Korvex::TimeSource>();
    TimeManager::Instance()->AddSource(myTimeSource);
}

void ReckonTimeEffect::Start() {
    EnsureSource();
}

void ReckonTimeEffect::OnDestroy() {
    if (myTimeSource)
        if (TimeManager* tm = TimeManager::ExistingInstance()) tm->RemoveSource(myTimeSource.get());
    Singleton<ReckonTimeEffect>::OnDestroy();
}

void ReckonTimeEffect::AddInterpEffect(float duration, float startTimeFactor, float endTimeFactor) {
    EnsureSource();
    // Negative means not recorded yet. Only the first ramp records the step, so a step already
    // scaled by a ramp can't replace the value RemoveAllInterpEffects restores.
    if (baseFixedDeltaTime < 0) baseFixedDeltaTime = engine::Time::FixedDeltaTime();
    interpEffects.emplace_back(duration, startTimeFactor, endTimeFactor, myTimeSource);
}

void ReckonTimeEffect::ReturnToNormal(float duration) {
    EnsureSource();
    // Waiting ramps are dropped so that the return is next to run. It starts from the master's
    // present multiplier, for example 0.4, so the speed doesn't jump.
    interpEffects.clear();
    Korvex::TimeSource* master = Master();
    const float from = master ? master->TimeMultiplier() : 1.0f;
    interpEffects.emplace_back(duration, from, 1.0f, myTimeSource);
}

void ReckonTimeEffect::RemoveAllInterpEffects() {
    if (Korvex::TimeSource* master = Master()) master->SetTimeMultiplier(1.0f);
    if (baseFixedDeltaTime >= 0) engine::Time::SetFixedDeltaTime(baseFixedDeltaTime);
    interpEffects.clear();
}

bool ReckonTimeEffect::IsRallenty() const {
    Korvex::TimeSource* master = Master();
    return master && master->TimeMultiplier() < 1.0f;
}

void ReckonTimeEffect::OnPause() {
    if (myTimeSource) myTimeSource->Pause();
}
void ReckonTimeEffect::OnResume() {
    if (myTimeSource) myTimeSource->Resume();
}

void ReckonTimeEffect::Update() {
    Korvex::TimeSource* master = Master();
    // A paused master holds the ramp where it is. One ramp at most is applied per frame.
    if (interpEffects.empty() || !master || master->IsPaused()) return;
    if (interpEffects.front().Update()) interpEffects.pop_front();
}

}  // namespace game

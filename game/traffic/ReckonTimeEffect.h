#pragma once
// Slow motion: a queue of ramps of the master clock's time multiplier, each of which also scales the
// engine's physics step. The first ramp of the queue runs; it keeps its own clock, so that the ramps
// run in unscaled time whatever the master does.
#include <deque>
#include <memory>

#include "game/core/Singleton.h"
#include "game/core/TimeSource.h"

namespace game {

class ReckonTimeEffect : public Singleton<ReckonTimeEffect> {
    LS_DECLARE_MESSAGES(ReckonTimeEffect)
public:
    // One ramp from timeFactorStart to timeFactorEnd over duration seconds of the service's clock.
    class InterpEffect {
    public:
        InterpEffect(float duration, float startFactor, float endFactor,
                     std::shared_ptr<Korvex::TimeSource> source);
        // Linear interpolation from b by change c over d, at t.
        static float InterpLinear(float t, float b, float c, float d) {
            return d != 0 ? t * c / d + b : b + c;
        }
        // Applies the ramp at the current time; true once it has reached its end.
        bool Update();

        float duration;
        float timeFactorStart;
        float timeFactorEnd;
        float startTime;
        std::shared_ptr<Korvex::TimeSource> timesource;
        float prevFixedDeltaTime;
    };

    void AddInterpEffect(float duration, float startTimeFactor, float endTimeFactor);
    void ReturnToNormal(float duration);
    void RemoveAllInterpEffects();
    bool IsRallenty() const;
    const std::shared_ptr<Korvex::TimeSource>& TimeSource() const { return myTimeSource; }
    size_t QueueSize() const { return interpEffects.size(); }

    void OnPause();
    void OnResume();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EnsureSource();
    std::deque<InterpEffect> interpEffects;
    std::shared_ptr<Korvex::TimeSource> myTimeSource;
    float baseFixedDeltaTime = -1;
};

}  // namespace game

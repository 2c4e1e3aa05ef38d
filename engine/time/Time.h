#pragma once
// The engine's clock, as game code reads it. Written by the frame loop only.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled delta of this frame (the fixed step while inside a physics step).
    static float DeltaTime();
    static float UnscaledDeltaTime() { return unscaledDelta_; }
    // Scaled game time since start (the fixed time while inside a physics step).
    static double ElapsedTime();
    static double UnscaledTime() { return unscaledTime_; }
    // Real time since start, unaffected by the time scale (virtual when headless).
    static double RealtimeSinceStartup() { return realtime_; }
    static float FixedDeltaTime() { return fixedDelta_; }
    static void SetFixedDeltaTime(float dt);
    static double FixedTime() { return fixedTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float MaximumDeltaTime() { return maxDelta_; }
    static void SetMaximumDeltaTime(float v) { maxDelta_ = v; }
    static int64_t FrameCount() { return frameCount_; }
    static int64_t FixedStepCount() { return fixedSteps_; }
    static bool InFixedTimeStep() { return inFixed_; }

    static void ResetForTests();

private:
    friend class Engine;
    static inline float delta_ = 0, unscaledDelta_ = 0;
    static inline double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
    static inline float fixedDelta_ = 0.02f;
    static inline float timeScale_ = 1.0f;
    static inline float maxDelta_ = 1.0f / 3.0f;
    static inline int64_t frameCount_ = 0, fixedSteps_ = 0;
    static inline bool inFixed_ = false;
};

}  // namespace engine

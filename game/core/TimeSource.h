#pragma once
// A clock of the game's own: it can be paused (requests nest), scaled by a multiplier, and read as a
// total time and a per-frame delta. One frame never advances it by more than `maxDeltaTime` of real
// time, so a long frame (a hitch, a debugger stop) never makes the game jump.
//
// The time manager advances every registered source once per frame; the master source also drives the
// engine's time scale (0 while paused) and tells the level when it pauses and resumes.

namespace Korvex {

class TimeSource {
public:
    TimeSource() = default;
    virtual ~TimeSource() = default;

    // The source's own time (sum of its scaled deltas). It stands still while paused.
    float TotalTime() const { return static_cast<float>(totalTime); }
    // 0 while paused, else the last scaled delta.
    float DeltaTime() const { return IsPaused() ? 0.0f : deltaTime; }
    // 0 while paused, else the multiplier.
    float TimeMultiplier() const { return IsPaused() ? 0.0f : timeMultiplier; }
    // Stores max(0, v). On the master the engine's time scale follows at once, unless the master is
    // paused: then the engine stays frozen and picks the new value up at the resume.
    void SetTimeMultiplier(float v);
    bool IsPaused() const { return pauseCounter > 0; }
    // This source is the time manager's master.
    bool IsMaster() const;
    int PauseCounter() const { return pauseCounter; }
    float MaxDeltaTime() const { return maxDeltaTime; }

    void Pause();
    void Resume();
    // Starts the clock over from now (the pause counter is kept).
    void Reset();
    // Advances by one frame. Called by the time manager.
    void Update();

protected:
    // Run at the end of the pause and resume procedures.
    virtual void OnPause() {}
    virtual void OnResume() {}

    // Real times are kept in double precision: a float loses milliseconds after a few hours of play.
    double lastPauseTime = 0;
    double totalPauseTime = 0;
    double realTime = 0;
    double totalTime = 0;
    float deltaTime = 0;
    float timeMultiplier = 1;
    int pauseCounter = 0;
    float maxDeltaTime = 1.0f / 12.0f;
    bool lockPause = false;
};

}  // namespace Korvex

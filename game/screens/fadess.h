#pragma once
// A floating message over the race: the coins message shows when the run's coins reach a new multiple
// of 100, the distance message (newfadess) when the odometer passes a new thousand meters beyond the
// first 250. The message rises and fades out over fadeOutTime seconds of race time, then goes back to
// its resting place. Each new value shows once (a value that stays put is not shown again).
#include <cstddef>
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include "engine/ui/Text.h"

namespace game {

class fadess : public engine::Behaviour {
public:
    // Authored.
    float fadeOutTime = 2;
    engine::Ref<engine::ui::Text> label;
    engine::Vec2 restPosition{-280, 150};
    float rise = 60;  // canvas units the message climbs while it fades

    // The value this message watches (the run's coins; the odometer for the distance message) and
    // whether that value calls for the message; the text it shows.
    virtual int WatchedValue() const;
    virtual bool Holds(int value) const { return value != 0 && value % 100 == 0; }
    virtual int Milestone(int value) const { return value; }
    // Writes the text into `out` (at most `size` bytes with its end) and returns its length: a message
    // during a race is made without touching the heap.
    virtual int Message(int value, char* out, size_t size) const;
    virtual engine::Color MessageColor() const { return engine::Color{1, 0.15f, 0.15f, 1}; }

    bool Fading() const { return fade_ >= 0; }
    // Forget the values shown (a new run).
    void ResetRun() {
        lastShown_ = -1;
        Stop();
    }

    void Awake() override;
    void Update() override;

protected:
    static constexpr size_t kMessageCapacity = 128;
    void Begin(int value);
    void Stop();
    float fade_ = -1;  // seconds into the fade; -1 when not fading
    int lastShown_ = -1;
};

}  // namespace game

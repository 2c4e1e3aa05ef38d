#pragma once
// A timeline of input for tests and bots: key presses and releases, pointer taps and drags at given
// frames. Frame 0 is the first frame after the script was added to the input subsystem. Each action
// is queued at the start of its frame, so a press at frame 3 reads as "went down" during frame 3.
#include <cstdint>
#include <vector>

#include "engine/input/InputSubsystem.h"

namespace engine {

class ScriptedInput {
public:
    ScriptedInput& PressKey(KeyCode key, int frame);
    ScriptedInput& ReleaseKey(KeyCode key, int frame);
    // Down at `frame`, up `holdFrames` frames later.
    ScriptedInput& TapKey(KeyCode key, int frame, int holdFrames = 1);

    ScriptedInput& PointerDown(Vec2 pos, int frame, int pointer = 0);
    ScriptedInput& PointerMove(Vec2 pos, int frame, int pointer = 0);
    ScriptedInput& PointerUp(Vec2 pos, int frame, int pointer = 0);
    // Down at `frame`, up `holdFrames` frames later at the same place.
    ScriptedInput& Tap(Vec2 pos, int frame, int holdFrames = 1, int pointer = 0);
    // Down at `from` at `frame`, moves in `steps` equal steps (one per frame), up at `to` a frame later.
    ScriptedInput& Drag(Vec2 from, Vec2 to, int frame, int steps = 8, int pointer = 0);

    // The frame after the last scheduled action (0 when empty).
    int Length() const;
    // Frames fed so far.
    int FramesFed() const { return fed_; }
    bool Finished() const { return next_ >= actions_.size() && fed_ >= Length(); }

    // Called by the input subsystem once per frame.
    void Feed(InputSubsystem& input);

private:
    struct Action {
        int frame;
        uint64_t order;
        InputEvent event;
    };
    ScriptedInput& Add(int frame, const InputEvent& e);
    std::vector<Action> actions_;
    size_t next_ = 0;
    bool sorted_ = true;
    int fed_ = 0;
    uint64_t order_ = 0;
};

}  // namespace engine

#pragma once
// Paces fullscreen changes of the window. Changing it may stall the loop (about 0.1 s on X11 without a
// window manager, SDL waits for one to answer), so a flood of requests (F11 held down by a key repeat
// of the desktop, a script) must not become a flood of changes: the window changes at most once per
// interval, and the state asked for last is the one it ends in.
namespace engine {

class FullscreenDebounce {
public:
    static constexpr double kInterval = 0.5;  // seconds between two changes of the window

    // Whether the window should change now to the wanted state, at `now` (seconds, any steady clock).
    // `applied` is the window's state. A change said yes to counts from `now` on.
    bool ShouldApply(bool wanted, bool applied, double now) {
        if (wanted == applied) return false;
        if (hasChanged_ && now - lastChange_ < kInterval) return false;
        hasChanged_ = true;
        lastChange_ = now;
        return true;
    }

private:
    bool hasChanged_ = false;
    double lastChange_ = 0;
};

}  // namespace engine

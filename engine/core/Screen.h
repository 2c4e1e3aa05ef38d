#pragma once
// The screen the game draws on: its size in pixels (follows the window), full screen, and whether the
// system may blank it.
namespace engine {

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int SleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int v) { sleepTimeout_ = v; }
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Asks the window for a new size; the platform takes the request at its next events (a window in
    // full screen keeps it for when it is a window again). Width() and Height() follow the window.
    static void RequestWindowSize(int w, int h) {
        requestedWidth_ = w;
        requestedHeight_ = h;
    }
    // The pending request, cleared by reading it (false when there is none).
    static bool TakeWindowSizeRequest(int& w, int& h) {
        if (requestedWidth_ <= 0 || requestedHeight_ <= 0) return false;
        w = requestedWidth_;
        h = requestedHeight_;
        requestedWidth_ = requestedHeight_ = 0;
        return true;
    }
    static bool FullScreen() { return fullScreen_; }
    static void SetFullScreen(bool f) { fullScreen_ = f; }

private:
    static inline int sleepTimeout_ = SystemSetting;
    static inline int width_ = 1280, height_ = 720;
    static inline bool fullScreen_ = false;
    static inline int requestedWidth_ = 0, requestedHeight_ = 0;
};

}  // namespace engine

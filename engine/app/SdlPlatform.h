#pragma once
// The windowed platform: an SDL2 window with an OpenGL context. The window is resizable (Screen's
// size follows the drawable size), F11 toggles fullscreen, vsync plus a cap at
// Application::TargetFrameRate (neither when unpaced, for measuring the renderer); focus loss and minimising
// reach the game as application focus and pause (focus loss pauses too unless Application::RunInBackground is
// set); closing the window quits the engine. Screen::NeverSleep keeps the screen from blanking. Every event
// also goes to the input module.
#include <array>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/FullscreenDebounce.h"

namespace engine {

class SdlPlatform final : public Platform {
public:
    struct Options {
        std::string title = "Laneshift";
        int width = 1280, height = 720;
        bool vsync = true;
        bool fullscreen = false;
        // False: no vsync and no cap at the target frame rate (a minimised window still idles).
        bool paced = true;
    };
    // Opens the window and its GL context; logs one clear error and returns null when no display
    // (or no OpenGL 3.3 context) can be had.
    static std::unique_ptr<SdlPlatform> Create(const Options& options);
    ~SdlPlatform() override;

    void PumpEvents() override;
    void Present() override;
    bool IsHeadless() const override { return false; }

    // Asks for fullscreen (or a window); the window changes at once unless it changed less than
    // FullscreenDebounce::kInterval ago, else at the first PumpEvents after that.
    void SetFullscreen(bool on);
    // How many times the window really changed between fullscreen and windowed.
    int FullscreenChanges() const { return fullscreenChanges_; }
    // Resizes the window (Screen follows once the window reports its new size).
    void SetWindowSize(int width, int height);
    // Puts a window event into SDL's queue as the desktop would (for tests and tools); it is handled
    // by the next PumpEvents exactly like a real one.
    enum class WindowEvent { FocusLost, FocusGained, Minimized, Restored, Close, Quit, ToggleFullscreenKey };
    void PushWindowEvent(WindowEvent e);
    bool Minimized() const { return minimized_; }
    // The engine the events are delivered to (the current one by default).
    void SetEngine(Engine* e) { engine_ = e; }
    // Whether the system may blank the screen (follows Screen::SleepTimeout at each PumpEvents).
    bool ScreenSaverAllowed() const;
    // Name of SDL's video driver ("x11", "wayland", "offscreen", ...).
    std::string VideoDriver() const;

private:
    SdlPlatform() = default;
    void UpdateScreenSize();
    void ApplyFullscreen();
    Engine* Target() const { return engine_ ? engine_ : Engine::Current(); }

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine* engine_ = nullptr;
    bool minimized_ = false;
    bool focused_ = true;
    bool pausedByFocus_ = false;
    bool paced_ = true;
    FullscreenDebounce fullscreenDebounce_;
    int fullscreenChanges_ = 0;
    // A size asked for while in full screen, for the window once it is one again.
    std::array<int, 2> pendingWindowSize_{0, 0};
    void SetPaused(bool minimized, bool focusLost);
};

}  // namespace engine

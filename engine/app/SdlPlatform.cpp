/*
 * Opens an SDL window with an OpenGL 3.3 core context, turns SDL events into engine and Screen
 * state, and shows and paces the frames. Create either hands back a fully set up platform or
 * undoes its SDL work and returns null, so the caller can go on headless. From then on PumpEvents
 * drains the event queue and afterwards brings the window in line with what Screen asks for, while
 * Present swaps the buffers and sleeps until the next frame is due. Fullscreen is kept as a wish
 * in Screen and a fact in the window flags, and ApplyFullscreen reconciles the two.
 */
#include "engine/app/SdlPlatform.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"
#include "engine/input/SdlInputBridge.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The GL driver (Mesa through EGL or GLX) keeps a few small blocks for the life of the process and
// unloads itself before the leak check runs; those are not ours to free.
#define LANESHIFT_DRIVER_ALLOCATIONS __lsan::ScopedDisabler lsanDriverScope
#else
#define LANESHIFT_DRIVER_ALLOCATIONS
#endif

namespace engine {

// Keeps the SDL types out of the header, which only declares this struct. It lives on the heap at
// a fixed address, and the run report's callback relies on that.
struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The absolute time before which Present does not return under a frame cap; it moves on by one
    // period per capped frame.
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
    bool inputStarted = false;
    bool vsync = false;
    // Where a frame's Present goes: showing the picture, and waiting for the frame cap.
    int64_t presents = 0;
    // Running totals in seconds over all presents; the run report divides them by `presents`.
    double swapSeconds = 0, paceSeconds = 0;
};

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const Options& o) {
    // Covers the whole function, since both window and context creation can enter the driver. It
    // expands to nothing in builds without the address sanitizer.
    LANESHIFT_DRIVER_ALLOCATIONS;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Errorf("No display could be opened (", SDL_GetError(), "): running headless");
        return nullptr;
    }
    // Game controllers are optional: a machine without them still gets its window.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No high-DPI backing store: pointer coordinates and Screen pixels stay the same unit.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!w) {
        Log::Errorf("No display could be opened (", SDL_GetError(), "): running headless");
        // Takes down the video, event and controller subsystems started above, so that a headless
        // run goes on without SDL.
        SDL_Quit();
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        Log::Errorf("No OpenGL 3.3 context could be made (", SDL_GetError(), "): running headless");
        SDL_DestroyWindow(w);
        SDL_Quit();
        return nullptr;
    }
    // The swap interval belongs to the current context, so this must come before
    // SDL_GL_SetSwapInterval.
    SDL_GL_MakeCurrent(w, ctx);
    const bool vsync = o.vsync && o.paced;
    // A driver may refuse vsync; the interval then goes back to 0 and the frame cap in Present
    // does the pacing alone.
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync) SDL_GL_SetSwapInterval(0);
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->impl_ = std::make_unique<Impl>();
    p->impl_->window = w;
    p->impl_->context = ctx;
    p->paced_ = o.paced;
    // Reads the interval back, so the report shows what the driver took and not what the options
    // asked for.
    p->impl_->vsync = vsync && SDL_GL_GetSwapInterval() != 0;
    Impl* impl = p->impl_.get();
    const bool paced = o.paced;
    // The callback holds a raw pointer to Impl. Moving the returned unique_ptr leaves that address
    // unchanged, and the destructor removes the section before Impl goes.
    RunReport::AddSection("window", [impl, paced] {
        // Before the first present the divisor is 1, which gives averages of 0 instead of a
        // division by zero.
        const double n = impl->presents > 0 ? static_cast<double>(impl->presents) : 1.0;
        return nlohmann::json{{"paced", paced},
                              {"vsync", impl->vsync},
                              {"presents", impl->presents},
                              {"swap_wall_ms_per_frame", impl->swapSeconds * 1000.0 / n},
                              {"pace_wall_ms_per_frame", impl->paceSeconds * 1000.0 / n}};
    });
    input::InitSdlInput();
    p->impl_->inputStarted = true;
    // Screen has to start out agreeing with the window: ApplyFullscreen compares the two, and a
    // mismatch would make the first PumpEvents switch the window.
    Screen::SetFullScreen(o.fullscreen);
    p->UpdateScreenSize();
    Log::Infof("Window ", Screen::Width(), "x", Screen::Height(), " on the '", p->VideoDriver(),
               "' video driver", o.paced ? "" : ", unpaced (no vsync, no frame cap)");
    return p;
}

// Teardown runs against the order of Create. The report section goes first because its callback
// reads Impl, then input, then the context before its window, and SDL itself last.
SdlPlatform::~SdlPlatform() {
    LANESHIFT_DRIVER_ALLOCATIONS;
    if (!impl_) return;
    RunReport::RemoveSection("window");
    if (impl_->inputStarted) input::ShutdownSdlInput();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

bool SdlPlatform::ScreenSaverAllowed() const {
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

std::string SdlPlatform::VideoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void SdlPlatform::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    // A drawable size of zero is ignored, so Screen keeps its last usable size and nothing
    // computes with an empty one.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void SdlPlatform::SetFullscreen(bool on) {
    // Screen holds the wish; the window follows it at the next PumpEvents, paced by the debounce.
    Screen::SetFullScreen(on);
    ApplyFullscreen();
}

// Compares the wish in Screen with the window's real flags and changes the window if the debounce
// agrees. A refusal loses nothing, as the wish stays in Screen and each PumpEvents tries again.
// For example, after a change at 10.0 s a new wish at 10.2 s is refused and goes through at the
// first call from 10.5 s on; if the wish flips back before that, the window does not change at
// all.
void SdlPlatform::ApplyFullscreen() {
    const bool isFull = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!fullscreenDebounce_.ShouldApply(Screen::FullScreen(), isFull, now)) return;
    SDL_SetWindowFullscreen(impl_->window, Screen::FullScreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    ++fullscreenChanges_;
    UpdateScreenSize();
}

void SdlPlatform::PumpEvents() {
    // Screen sleep: "never sleeps" keeps the screen saver off; any other setting leaves it to the
    // system (a timeout of our own in seconds is not something the desktop offers).
    const bool allowSleep = Screen::SleepTimeout() != Screen::NeverSleep;
    if ((SDL_IsScreenSaverEnabled() == SDL_TRUE) != allowSleep) {
        if (allowSleep)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        input::HandleSdlEvent(&ev);
        // Looked up anew for each event, and null when no engine is set or current; the window's
        // own state is still tracked then.
        Engine* e = Target();
        switch (ev.type) {
            case SDL_QUIT:
                if (e) e->RequestQuit();
                break;
            case SDL_KEYDOWN:
                // Only the wish flips here: a queue full of F11 presses costs one change of the window.
                if (ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
                    Screen::SetFullScreen(!Screen::FullScreen());
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The check on `focused_` keeps a repeated focus event from reaching the
                        // game twice.
                        if (focused_ && e) e->SetApplicationFocus(false);
                        focused_ = false;
                        // RunInBackground is read at the moment focus is lost; changing it later
                        // has no effect on the pause until the next focus loss.
                        SetPaused(minimized_, !Application::RunInBackground());
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (!focused_ && e) e->SetApplicationFocus(true);
                        focused_ = true;
                        SetPaused(minimized_, false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized_ = true;
                        // Passes the stored focus cause along unchanged, so minimising does not
                        // forget that lost focus also holds the pause.
                        SetPaused(true, pausedByFocus_);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized_ = false;
                        SetPaused(false, pausedByFocus_);
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        if (e) e->RequestQuit();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    // The game may have asked for a change of fullscreen through Screen, or F11 was pressed.
    ApplyFullscreen();
    // A size asked for in full screen is only remembered, and a later request replaces it.
    if (int w = 0, h = 0; Screen::TakeWindowSizeRequest(w, h)) {
        if (Screen::FullScreen())
            pendingWindowSize_ = {w, h};
        else
            SetWindowSize(w, h);
    }
    // Tests the wish and the real flag, because the debounce can hold the window in full screen
    // for a while after the wish has changed. A width of 0 means no size is waiting.
    if (pendingWindowSize_[0] > 0 && !Screen::FullScreen() &&
        (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        SetWindowSize(pendingWindowSize_[0], pendingWindowSize_[1]);
        pendingWindowSize_ = {0, 0};
    }
}

// Pause has two independent causes and lasts while either holds. A window that loses focus and is
// minimised gets (true, true); restoring it gives (false, true), still paused, and only regained
// focus gives (false, false) and resumes. The engine is told only when the combined result differs
// from its own state.
void SdlPlatform::SetPaused(bool minimized, bool focusLost) {
    pausedByFocus_ = focusLost;
    bool now = minimized || focusLost;
    Engine* e = Target();
    if (e && now != e->ApplicationPaused()) e->SetApplicationPaused(now);
}

void SdlPlatform::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, width, height);
    // Updates Screen at once; should the window system resize later, the size event updates it
    // again.
    UpdateScreenSize();
}

void SdlPlatform::PushWindowEvent(WindowEvent we) {
    // Zeroed so that `key.repeat` is 0, without which PumpEvents would ignore the F11 press.
    // SDL_PushEvent copies the event, so a local is enough.
    SDL_Event ev{};
    if (we == WindowEvent::Quit) {
        ev.type = SDL_QUIT;
    } else if (we == WindowEvent::ToggleFullscreenKey) {
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = SDL_GetWindowID(impl_->window);
        ev.key.state = SDL_PRESSED;
        ev.key.keysym.sym = SDLK_F11;
        ev.key.keysym.scancode = SDL_SCANCODE_F11;
    } else {
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SDL_GetWindowID(impl_->window);
        switch (we) {
            case WindowEvent::FocusLost:
                ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                break;
            case WindowEvent::FocusGained:
                ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
                break;
            case WindowEvent::Minimized:
                ev.window.event = SDL_WINDOWEVENT_MINIMIZED;
                break;
            case WindowEvent::Restored:
                ev.window.event = SDL_WINDOWEVENT_RESTORED;
                break;
            default:
                ev.window.event = SDL_WINDOWEVENT_CLOSE;
                break;
        }
    }
    SDL_PushEvent(&ev);
}

void SdlPlatform::Present() {
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    if (!minimized_) SDL_GL_SwapWindow(impl_->window);
    auto now = clock::now();
    ++impl_->presents;
    impl_->swapSeconds += std::chrono::duration<double>(now - start).count();
    // Frame cap: the target frame rate (none when unpaced), or a slow idle pace while minimised.
    int fps = paced_ ? Application::TargetFrameRate() : 0;
    // Applies even when unpaced: the swap is skipped while minimised, so without this sleep
    // nothing here would hold the loop back.
    if (minimized_) fps = 10;
    if (fps <= 0) return;
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // Sleeping until a fixed time, not for a fixed span, lets the frame's own work count towards
    // the period. At 60 fps the period is about 16.7 ms, so a frame that took 6 ms sleeps for
    // about 10.7 ms.
    if (impl_->nextFrame > now) std::this_thread::sleep_until(impl_->nextFrame);
    const clock::time_point slept = now;
    now = clock::now();
    impl_->paceSeconds += std::chrono::duration<double>(now - slept).count();
    // Steps from the planned time, not from the actual one, so small delays do not add up: a frame
    // 5 ms late leaves the next one 5 ms less to wait.
    impl_->nextFrame += period;
    // After a long stall start the rhythm afresh instead of racing to catch up.
    if (impl_->nextFrame < now - period) impl_->nextFrame = now + period;
}

}  // namespace engine

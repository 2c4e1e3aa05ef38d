#pragma once
// The platform of a run: the window and OpenGL renderer, or none (headless), and the subsystems every
// run has (input, UI, physics, rendering, sound). A windowed run without a display or a GL context
// falls back to headless with one log line.
namespace engine {
class Engine;
}

namespace app {

struct PlatformOptions {
    bool headless = true;
    // Windowed runs wait for the display's refresh; a screenshot run wants its frames as they come.
    bool vsync = true;
    // Anti-aliasing samples asked of the window (0: none).
    int multisamples = -1;  // -1: the renderer picks (4 on graphics hardware, none in software)
    bool fullscreen = false;
    // The window ignores vsync and the target frame rate (its frames come as fast as they are drawn).
    bool unpaced = false;
};

// Whether a window can be asked for: DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names a
// driver. Without one a windowed run is a headless one (SDL would otherwise pick its invisible
// offscreen driver and the run would never end).
bool DisplayAvailable();

// Adds the platform and the subsystems to `engine`.
bool InstallPlatform(engine::Engine& engine, const PlatformOptions& options);

}  // namespace app

#include "app/Platform.h"

#include <cstdlib>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSubsystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSubsystem.h"

namespace app {

namespace {
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

bool DisplayAvailable() {
    // SDL_VIDEODRIVER names the driver on purpose (the offscreen one for screenshots, say).
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
}

bool InstallPlatform(engine::Engine& engine, const PlatformOptions& options) {
    // Input first: the UI routes this frame's pointers right after they are latched.
    engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    engine.AddSubsystem(std::make_unique<engine::ui::UiSubsystem>());
    // Rigid-body physics runs the same way headless and windowed.
    engine::InstallPhysics(engine);
    std::unique_ptr<engine::RenderBackend> backend;
    const bool display = options.headless || DisplayAvailable();
    if (!display)
        engine::Log::Warning(
            "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless, 60 s unless "
            "--seconds "
            "says otherwise");
    if (!options.headless && display) {
        engine::SdlPlatform::Options o;
        o.width = engine::Screen::Width();
        o.height = engine::Screen::Height();
        o.vsync = options.vsync;
        o.fullscreen = options.fullscreen;
        o.paced = !options.unpaced;
        auto platform = engine::SdlPlatform::Create(o);
        if (platform && platform->VideoDriver() == "offscreen" && !Set("SDL_VIDEODRIVER")) {
            // SDL fell back to its invisible driver on its own: no one could see or close the window.
            engine::Log::Warning(
                "No display could be opened (only SDL's offscreen driver): running headless");
            platform.reset();
        }
        if (platform) {
            backend = engine::CreateGlRenderBackend(options.multisamples);
            if (backend) {
                engine.SetPlatform(std::move(platform));
                engine::Application::SetHeadless(false);
            } else {
                engine::Log::Error("The OpenGL renderer could not start: running headless");
            }
        }
    }
    if (!options.headless && !backend) {
        // A true headless run from here on: no window and the virtual clock.
        engine::Application::SetHeadless(true);
        engine.UseVirtualClock();
    }
    engine.AddSubsystem(std::make_unique<engine::RenderSystem>(std::move(backend)));
    // Sound: the device when windowed (silently the null backend when there is none), null headless.
    engine::AudioSystem::Install(engine, engine::Application::IsHeadless());
    return true;
}

}  // namespace app

#pragma once
// A real window with an OpenGL context for renderer tests: on the X display when there is one,
// else through SDL's offscreen driver (EGL, no X needed). Tests skip when neither gives a context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"

namespace testsupport {

struct GlWindow {
    engine::RenderSystem* render = nullptr;
    std::string why;       // set when no context could be made
    int multisamples = 4;  // anti-aliasing asked of the renderer (the game's default)

    // Opens the window on `engine` and adds a GL renderer. Returns false (with `why`) when impossible.
    bool Open(engine::Engine& e, int width, int height) {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Screen::SetSize(width, height);
        engine::SdlPlatform::Options o;
        o.width = width;
        o.height = height;
        o.vsync = false;
        auto platform = engine::SdlPlatform::Create(o);
        if (!platform) {
            why = "no GL context could be made (no X display and no EGL offscreen driver)";
            return false;
        }
        auto backend = engine::CreateGlRenderBackend(multisamples);
        if (!backend) {
            why = "the GL renderer could not start on this context";
            return false;
        }
        e.SetPlatform(std::move(platform));
        // The offscreen driver keeps the requested size; a window manager may not.
        render = e.AddSubsystem(std::make_unique<engine::RenderSystem>(std::move(backend)));
        return true;
    }
};

inline int Luma(const uint8_t* p) {
    return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
}

}  // namespace testsupport

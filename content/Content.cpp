#include "content/Content.h"

#include "content/ArtPreview.h"
#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/app/Log.h"
#include "engine/app/SdlPlatform.h"
#include "engine/render/RenderSystem.h"

namespace content {

namespace {
std::string g_screenshotPath;
}

bool InstallPlatform(engine::Engine& engine, const BootInfo& boot) {
    g_screenshotPath = boot.screenshotPath;
    ArtPreviewOptions preview = GetArtPreviewOptions();
    preview.world = boot.previewWorld;
    SetArtPreviewOptions(preview);
    std::unique_ptr<engine::RenderBackend> backend;
    if (!boot.headless) {
        engine::SdlPlatform::Options o;
        o.width = engine::Screen::Width();
        o.height = engine::Screen::Height();
        // A screenshot run wants its frames as fast as they come.
        o.vsync = boot.screenshotPath.empty();
        if (auto platform = engine::SdlPlatform::Create(o)) {
            backend = engine::CreateGlRenderBackend();
            if (backend) {
                engine.SetPlatform(std::move(platform));
                engine::Application::SetHeadless(false);
            } else {
                engine::Log::Error("The OpenGL renderer could not start: running headless");
            }
        }
        if (!backend) engine::Application::SetHeadless(true);
    }
    engine.AddSubsystem(std::make_unique<engine::RenderSystem>(std::move(backend)));
    return true;
}

void RegisterContent() {
    RegisterScenes();
    RegisterArtPreviewScene();
}

std::string FirstSceneName(const BootInfo& boot) {
    // A screenshot of a plain run shows the look of a world; with --demo or --bot it shows the game.
    if (!boot.screenshotPath.empty() && !boot.demo && !boot.bot) return kArtPreviewSceneName;
    return kMainSceneName;
}

void AfterRun(engine::Engine& engine) {
    if (g_screenshotPath.empty()) return;
    if (auto* r = engine.GetSubsystem<engine::RenderSystem>()) r->WriteScreenshot(g_screenshotPath);
}

}  // namespace content

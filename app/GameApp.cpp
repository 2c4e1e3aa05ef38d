#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "content/Content.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"

namespace app {

GameApp::GameApp(Options options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    delete engine_;
    engine_ = nullptr;
}

bool GameApp::Boot() {
    engine::Log::ResetCounts();
    if (options_.seed) engine::Random::Seed(*options_.seed);
    if (!options_.dataDir.empty()) engine::Application::SetPersistentDataPath(options_.dataDir);
    engine::Application::SetHeadless(options_.headless);

    engine::EngineConfig cfg;
    cfg.virtualClock = options_.headless;
    engine_ = new engine::Engine(cfg);
    engine::Screen::SetSize(options_.width, options_.height);
    // One game per data directory: a second one would overwrite the first one's progress.
    engine::KeyValueStore::Shared();
    if (engine::KeyValueStore::SharedInUseElsewhere()) {
        std::fprintf(stderr, "laneshift: another game is running on the data directory '%s'; exiting\n",
                     engine::Application::PersistentDataPath().c_str());
        return false;
    }

    content::BootInfo boot;
    boot.headless = options_.headless;
    boot.demo = options_.demo;
    boot.bot = options_.bot;
    boot.screenshotPath = options_.screenshotPath;
    boot.previewWorld = options_.previewWorld;
    boot.world = options_.world;
    boot.previewCar = options_.previewCar;
    boot.previewTraffic = options_.previewTraffic;
    boot.previewKit = options_.previewKit;
    boot.previewLights = options_.previewLights;
    boot.msaa = options_.msaa;
    if (!content::InstallPlatform(*engine_, boot)) return false;
    content::RegisterContent();
    engine::SceneManager::LoadScene(content::FirstSceneName(boot));
    simulatedStart_ = engine::Time::RealtimeSinceStartup();
    return true;
}

void GameApp::Run() {
    auto t0 = std::chrono::steady_clock::now();
    double seconds = options_.seconds;
    // Headless (asked for, or fallen back to without a display): a bounded run.
    if (seconds < 0 && engine::Application::IsHeadless()) seconds = 60;
    if (seconds >= 0)
        engine_->RunFor(seconds);
    else
        while (engine_->Frame()) {
        }
    content::AfterRun(*engine_);
    wallSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

nlohmann::json GameApp::Report() const {
    nlohmann::json r;
    r["simulated_seconds"] = engine::Time::RealtimeSinceStartup() - simulatedStart_;
    r["game_seconds"] = engine::Time::ElapsedTime();
    r["wall_seconds"] = wallSeconds_;
    r["frames"] = engine::Time::FrameCount();
    r["fixed_steps"] = engine::Time::FixedStepCount();
    r["log_errors"] = engine::Log::ErrorCount();
    r["log_warnings"] = engine::Log::WarningCount();
    r["seed"] = engine::Random::CurrentSeed();
    r["headless"] = engine::Application::IsHeadless();
    if (engine::AllocCounter::Installed()) r["heap_allocations"] = engine::AllocCounter::Count();
    engine::RunReport::Fill(r);
    return r;
}

bool GameApp::WriteReport() const {
    if (options_.reportPath.empty()) return true;
    std::string text = Report().dump(2) + "\n";
    if (options_.reportPath == "-") {
        std::cout << text << std::flush;
        return true;
    }
    std::ofstream f(options_.reportPath);
    if (!f) {
        engine::Log::Errorf("Cannot write the report to '", options_.reportPath, "'");
        return false;
    }
    f << text;
    return static_cast<bool>(f);
}

}  // namespace app

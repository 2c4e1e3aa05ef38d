#include "app/GameApp.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/BotRun.h"
#include "app/ContentFolder.h"
#include "app/Platform.h"
#include "app/RunOutput.h"
#include "app/StopSignals.h"
#include "app/UiScript.h"
#include "content/ArtPreview.h"
#include "content/BootScenes.h"
#include "content/Content.h"
#include "content/RaceBot.h"
#include "content/Scenes.h"
#include "content/SettingsApply.h"
#include "content/VehiclePreview.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/core/GameSettings.h"
#include "game/progression/FuelMan.h"

namespace app {

GameApp::GameApp(Options options)
    : options_(std::move(options)), launched_(std::chrono::steady_clock::now()) {}

GameApp::~GameApp() {
    delete engine_;
    engine_ = nullptr;
}

bool GameApp::BootRun() const {
    if (options_.boot) return true;
    // A player's plain launch of the windowed game; tools and previews start where they always did.
    const bool tool = options_.headless || options_.demo || options_.bot || !options_.previewPage.empty() ||
                      !options_.uiScript.empty() || !options_.screenshotPath.empty() || options_.monkey ||
                      !options_.replayPath.empty() || options_.previewCar > 0 ||
                      options_.previewTraffic >= 0 || options_.previewKit;
    return !tool;
}

std::string GameApp::FirstSceneName() const {
    if (options_.previewCar > 0 || options_.previewTraffic >= 0 || options_.previewKit)
        return content::kVehiclePreviewSceneName;
    if (options_.previewPage == content::kPrizeWheelSceneName) return content::kPrizeWheelSceneName;
    if (options_.boot) return content::kConsentSceneName;
    // A screenshot of a plain run shows the look of a world; with --demo or --bot it shows the game.
    if (!options_.screenshotPath.empty() && !options_.demo && !options_.bot && options_.previewPage.empty())
        return content::kArtPreviewSceneName;
    if (BootRun()) return content::kConsentSceneName;
    return content::kMainSceneName;
}

bool GameApp::Boot() {
    engine::Log::ResetCounts();
    const ContentFolderSearch found =
        FindContentFolder(contentFolders_.empty() ? ContentFolderCandidates() : contentFolders_);
    if (found.folder.empty()) {
        engine::Log::Error(NoContentFolderMessage(found));
        return false;
    }
    engine::Log::Infof("Content folder: ", found.folder);
    if (!options_.replayPath.empty()) {
        BotRecording recording;
        std::string error;
        if (!LoadRecording(options_.replayPath, recording, error)) {
            engine::Log::Error(error);
            return false;
        }
        // The recorded run's seed and races, whatever the command line says.
        options_.seed = recording.seed;
        options_.races = recording.races;
        replaySteps_ = std::move(recording.steps);
    }
    if (options_.seed) engine::Random::Seed(*options_.seed);
    if (!options_.dataDir.empty()) engine::Application::SetPersistentDataPath(options_.dataDir);
    engine::Application::SetHeadless(options_.headless);
    if (options_.bot && options_.headless) {
        // A headless bot run keeps the fuel refill on the run's own clock: a race of ten simulated
        // minutes refills as one played would, and the same seed refills the same way.
        const int64_t start = game::SystemUtcSeconds();
        game::FuelMan::clock = [start] {
            return start + static_cast<int64_t>(engine::Time::RealtimeSinceStartup());
        };
    }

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
    // The player's settings, before the window opens; a size or anti-aliasing on the command line wins
    // (and a size given there also means a window, not the full screen).
    game::GameSettings& settings = game::GameSettings::Current();
    settings.Load(engine::KeyValueStore::Shared());
    engine::KeyValueStore::Shared().Save();
    const LaunchDisplay display = ChooseLaunchDisplay(options_, settings);
    engine::Screen::SetSize(display.width, display.height);

    PlatformOptions platform;
    platform.headless = options_.headless;
    platform.vsync = options_.screenshotPath.empty();
    platform.multisamples = display.multisamples;
    platform.fullscreen = display.fullscreen;
    platform.unpaced = options_.unpaced;
    if (!InstallPlatform(*engine_, platform)) return false;
    if (options_.unpaced && engine::Application::IsHeadless())
        engine::Log::Warning("--unpaced: there is no window, and a headless run is never paced");
    content::ApplySettings(settings, false);

    content::ContentOptions content;
    content.folder = found.folder;
    // The windowed game is played through its pages; --demo shows the attract drive, a page preview
    // shows a page over it, and other headless runs race with a stand-in for the pages.
    content.demoDrive = options_.demo || !options_.previewPage.empty();
    // The bot plays through the pages too, pressing their buttons.
    content.pages = !options_.previewPage.empty() || options_.withPages || !options_.uiScript.empty() ||
                    options_.bot || options_.monkey || (!options_.headless && !options_.demo);
    content.boot = BootRun();
    // The start-up scenes lead to the main menu, which is one of the pages.
    if (content.boot) content.pages = true;
    content.world = options_.world;
    content.previewWorld = options_.previewWorld;
    content.previewCar = options_.previewCar;
    content.previewTraffic = options_.previewTraffic;
    content.previewKit = options_.previewKit;
    content.previewLights = options_.previewLights;
    content.previewEffects = options_.previewEffects;
    // The prize wheel is a scene of its own; leaving it enters the game's scene at the map.
    if (options_.previewPage != content::kPrizeWheelSceneName) content.previewPage = options_.previewPage;
    content::RegisterContent(content);
    engine::SceneManager::LoadScene(FirstSceneName());
    simulatedStart_ = engine::Time::RealtimeSinceStartup();
    bootSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched_).count();
    return true;
}

bool GameApp::RunBot() {
    // The scene is built in the first frame; the bot joins it then.
    engine_->Frame();
    // A launch through the start-up screens: the bot presses through them to the map first.
    if (BootRun() && !content::PassStartupScreens()) return false;
    bot_ = content::MakeRaceBot(std::max(options_.races, 1));
    if (!bot_) return false;
    if (!options_.replayPath.empty()) bot_->Replay(replaySteps_);
    if (options_.monkey) {
        // Odd presses between the bot's own: fewer than alone, so that races still get played.
        monkey_ = std::make_unique<content::Monkey>(*options_.monkey);
        monkey_->actionsPerSecond = 1.5;
        // The prize wheel's scene would take the bot (under the race's level root) with it.
        monkey_->avoid.push_back("MapWheelBtn");
        bot_->shareTheKeys = true;
    }
    // A bound on a run whose bot cannot finish: its races at their longest, or the seconds asked for
    // (in a window on its clock: a window's frames need not come 60 a second).
    const bool windowClock = options_.seconds >= 0 && !engine::Application::IsHeadless();
    const double end = engine::Time::RealtimeSinceStartup() + options_.seconds;
    const int64_t limit = windowClock ? INT64_MAX
                          : options_.seconds >= 0
                              ? static_cast<int64_t>(options_.seconds * 60)
                              : static_cast<int64_t>(bot_->races) * (bot_->maxRaceFrames + 60 * 60);
    // With a script, the bot drives while the script waits for the race's moments and takes their
    // pictures; the run ends with the script.
    if (!options_.uiScript.empty()) {
        RunScript([this] {
            if (bot_) bot_->Drive();
        });
        if (!bot_) {
            engine::Log::Warningf(
                "Race bot: the scene it played in was left (for another scene); the run ends");
            return false;
        }
        return !bot_->Failed() && scriptFailure_.empty();
    }
    size_t racesSoFar = 0;
    for (int64_t f = 0; f < limit && !bot_->Finished(); ++f) {
        if (windowClock && engine::Time::RealtimeSinceStartup() >= end - 1e-9) break;
        // A stop signal is looked at after each frame, as in any run.
        if (!engine_->Frame() || StopSignal() != 0) break;
        if (!bot_) {
            engine::Log::Warningf("Race bot: the scene it played in was left (for another scene) after ",
                                  racesSoFar, " races; the run ends");
            return false;
        }
        bot_->Drive();
        racesSoFar = bot_->Records().size();
        if (monkey_) monkey_->Step();
        if (!bot_) {
            engine::Log::Warningf("Race bot: the scene it played in was left (for another scene) after ",
                                  racesSoFar, " races; the run ends");
            return false;
        }
    }
    if (!bot_->Finished())
        engine::Log::Warningf("Race bot: the run ended after ", bot_->Records().size(), " of ", bot_->races,
                              " races");
    bool ok = !bot_->Failed();
    if (!options_.recordPath.empty()) {
        BotRecording recording;
        recording.seed = engine::Random::CurrentSeed();
        recording.races = bot_->races;
        recording.steps = bot_->Recording();
        std::string error;
        if (!SaveRecording(options_.recordPath, recording, error)) {
            engine::Log::Error(error);
            return false;
        }
    }
    return ok;
}

void GameApp::RunScript(const std::function<void()>& afterFrame) {
    std::ifstream f(options_.uiScript);
    std::stringstream text;
    text << f.rdbuf();
    const UiScriptParse script = f ? ParseUiScript(text.str()) : UiScriptParse{{}, {}};
    if (!f)
        scriptFailure_ = "cannot read the script '" + options_.uiScript + "'";
    else if (!script.error.empty())
        scriptFailure_ = script.error;
    else {
        engine::Log::Infof("UI script '", options_.uiScript, "': ", script.steps.size(), " steps");
        scriptFailure_ = RunUiScript(*engine_, script.steps, afterFrame);
    }
    if (!scriptFailure_.empty()) engine::Log::Errorf("UI script: ", scriptFailure_);
}

void GameApp::Run() {
    auto t0 = std::chrono::steady_clock::now();
    if (options_.bot) {
        botOk_ = RunBot();
        lastFrame_ = std::chrono::steady_clock::now();
        wallSeconds_ = std::chrono::duration<double>(lastFrame_ - t0).count();
        return;
    }
    if (!options_.uiScript.empty()) {
        RunScript({});
        lastFrame_ = std::chrono::steady_clock::now();
        wallSeconds_ = std::chrono::duration<double>(lastFrame_ - t0).count();
        return;
    }
    double seconds = options_.seconds;
    // Headless (asked for, or fallen back to without a display): a bounded run.
    if (seconds < 0 && engine::Application::IsHeadless()) seconds = 60;
    if (options_.monkey) {
        RunMonkey(seconds);
        wallSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return;
    }
    if (engine::Application::IsHeadless()) engine::Log::Infof("Headless run of ", seconds, " s");
    // A stop signal is looked at after each frame: the frame under way always finishes.
    const double end = engine::Time::RealtimeSinceStartup() + seconds;
    while (!engine_->QuitRequested()) {
        if (seconds >= 0 && engine::Time::RealtimeSinceStartup() >= end - 1e-9) break;
        if (!engine_->Frame() || StopSignal() != 0) break;
    }
    if (!options_.screenshotPath.empty() && StopSignal() == 0) {
        auto* r = engine_->GetSubsystem<engine::RenderSystem>();
        outputFailed_ = !r || !r->WriteScreenshot(options_.screenshotPath);
    }
    lastFrame_ = std::chrono::steady_clock::now();
    wallSeconds_ = std::chrono::duration<double>(lastFrame_ - t0).count();
}

void GameApp::RunMonkey(double seconds) {
    engine_->Frame();
    if (BootRun() && !content::PassStartupScreens()) return;
    monkey_ = std::make_unique<content::Monkey>(*options_.monkey);
    engine::Log::Infof("Monkey: seed ", monkey_->Seed(), ", for ",
                       seconds < 0 ? std::string("ever") : std::to_string(seconds) + " s");
    const double end = engine::Time::RealtimeSinceStartup() + seconds;
    while (!engine_->QuitRequested()) {
        if (seconds >= 0 && engine::Time::RealtimeSinceStartup() >= end - 1e-9) break;
        if (!engine_->Frame() || StopSignal() != 0) break;
        monkey_->Step();
    }
    if (engine_->QuitRequested()) engine::Log::Info("Monkey: the game was asked to quit");
}

nlohmann::json GameApp::Report() const {
    nlohmann::json r;
    r["simulated_seconds"] = engine::Time::RealtimeSinceStartup() - simulatedStart_;
    r["game_seconds"] = engine::Time::ElapsedTime();
    r["wall_seconds"] = wallSeconds_;
    // From launch until the first frame begins.
    r["boot_wall_seconds"] = bootSeconds_;
    r["frames"] = engine::Time::FrameCount();
    // Frames shown per second of the run's wall time (a window's frame rate; headless, the speed).
    r["frames_per_second"] =
        wallSeconds_ > 0 ? static_cast<double>(engine::Time::FrameCount()) / wallSeconds_ : 0.0;
    r["unpaced"] = options_.unpaced;
    r["fixed_steps"] = engine::Time::FixedStepCount();
    r["log_errors"] = engine::Log::ErrorCount();
    r["log_warnings"] = engine::Log::WarningCount();
    r["seed"] = engine::Random::CurrentSeed();
    r["headless"] = engine::Application::IsHeadless();
    r["interrupted"] = StopSignal() != 0;
    if (engine::AllocCounter::Installed()) r["heap_allocations"] = engine::AllocCounter::Count();
    if (monkey_) r["monkey"] = monkey_->Report();
    engine::RunReport::Fill(r);
    return r;
}

bool GameApp::WriteReport() const {
    return WriteReportText(Report());
}

bool GameApp::WriteReportText(const nlohmann::json& report) const {
    if (options_.reportPath.empty()) return true;
    std::string error;
    if (WriteOutputFile(options_.reportPath, report.dump(2) + "\n", error)) return true;
    engine::Log::Errorf(error, ": the report is lost");
    return false;
}

bool GameApp::Leave() {
    using clock = std::chrono::steady_clock;
    // Some sections (the bot's races and profile) go with the objects that fill them.
    nlohmann::json report;
    if (!options_.reportPath.empty()) report = Report();
    const clock::time_point sceneStart = clock::now();
    if (lastFrame_ == clock::time_point{}) lastFrame_ = sceneStart;
    if (engine_) engine_->EndForExit();
    const clock::time_point closed = clock::now();
    leaveSeconds_ = std::chrono::duration<double>(closed - lastFrame_).count();
    engine::Log::Infof("Left ", leaveSeconds_, " s after the last frame (the scene and the profile ",
                       std::chrono::duration<double>(closed - sceneStart).count(), " s)");
    if (options_.reportPath.empty()) return true;
    report["leave_wall_seconds"] = leaveSeconds_;
    return WriteReportText(report);
}

}  // namespace app

#pragma once
// Boots the game (headless or windowed), runs it and writes the run report.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "content/Monkey.h"
#include "content/RaceBot.h"
#include "engine/scene/Object.h"

namespace engine {
class Engine;
}

namespace app {

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Finds the content folder (false, with an error naming every folder looked at, when there is
    // none), creates the engine and its subsystems and loads the first scene.
    bool Boot();
    // Where Boot looks for the content folder (tools and tests); by default ContentFolderCandidates().
    void SetContentFolderCandidates(std::vector<std::string> folders) {
        contentFolders_ = std::move(folders);
    }
    // Runs until the requested seconds have passed, the window is closed or a stop signal came
    // (StopSignals.h), then writes the screenshot the options ask for; with --bot, until the bot has
    // played its races (or the seconds asked for have passed).
    void Run();
    // The screenshot the options asked for could not be written (the log says why).
    bool ScreenshotFailed() const { return outputFailed_; }
    // False when the bot could not play (no race in the scene) or its recording could not be written.
    bool BotOk() const { return botOk_; }
    // Null once the bot is gone (a scene load took its level root down).
    content::RaceBot* Bot() const { return bot_.get(); }
    // What a --ui-script run failed on (empty: it ran to its end, or there was none).
    const std::string& ScriptFailure() const { return scriptFailure_; }
    nlohmann::json Report() const;
    // Writes the report where the options ask; false, with one error naming the path, when it cannot be
    // written.
    bool WriteReport() const;
    // Ends the run for the process to exit: takes the report's figures while the scene still holds
    // them, destroys the scene (the profile is written as its objects go) and closes the profile store
    // (Engine::EndForExit), logs how long that took, then writes the report with
    // `leave_wall_seconds`: from the end of the last frame until the profile was closed. Returns what
    // WriteReport would. Nothing may run after it but the process's exit (app/ProcessExit.h).
    bool Leave();
    // Seconds from the end of the last frame until Leave closed the profile (0 before Leave).
    double LeaveSeconds() const { return leaveSeconds_; }
    engine::Engine* GetEngine() const { return engine_; }
    const Options& GetOptions() const { return options_; }

private:
    // The art or vehicle preview when the options ask for one, else the main scene.
    std::string FirstSceneName() const;
    // Whether the run starts at the start-up scenes (--boot, or a player's plain windowed launch).
    bool BootRun() const;
    bool RunBot();
    void RunMonkey(double seconds);
    // Reads and plays the --ui-script; `afterFrame` runs after each of its frames.
    void RunScript(const std::function<void()>& afterFrame);
    bool WriteReportText(const nlohmann::json& report) const;

    Options options_;
    engine::Engine* engine_ = nullptr;
    double wallSeconds_ = 0;
    double leaveSeconds_ = 0;
    // The end of the run's last frame (of Run, the screenshot it writes included).
    std::chrono::steady_clock::time_point lastFrame_;
    std::chrono::steady_clock::time_point launched_;
    double bootSeconds_ = 0;
    double simulatedStart_ = 0;
    bool outputFailed_ = false;
    std::vector<std::string> contentFolders_;
    // The bot lives under the level root: a scene that takes the root down (the prize wheel's, when a
    // hand other than the bot's goes there) takes the bot with it.
    engine::Ref<content::RaceBot> bot_;
    bool botOk_ = true;
    std::vector<content::BotStep> replaySteps_;
    std::string scriptFailure_;
    std::unique_ptr<content::Monkey> monkey_;
};

}  // namespace app

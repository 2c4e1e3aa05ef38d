#pragma once
// Boots the game (headless or windowed), runs it and writes the run report.
#include <nlohmann/json.hpp>

#include "app/Options.h"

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

    // Creates the engine and its subsystems and loads the first scene.
    bool Boot();
    // Runs until the requested seconds have passed or the window is closed.
    void Run();
    nlohmann::json Report() const;
    // Writes the report where the options ask; false when the file cannot be written.
    bool WriteReport() const;
    engine::Engine* GetEngine() const { return engine_; }
    const Options& GetOptions() const { return options_; }

private:
    Options options_;
    engine::Engine* engine_ = nullptr;
    double wallSeconds_ = 0;
    double simulatedStart_ = 0;
};

}  // namespace app

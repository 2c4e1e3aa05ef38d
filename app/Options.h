#pragma once
// Command-line options of the laneshift executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/GameSettings.h"

namespace app {

// Whether the race bot is built (--bot is refused with a message saying so, exit status 2, when not).
inline constexpr bool kRaceBotAvailable = true;

struct Options {
    bool headless = false;
    bool demo = false;
    bool bot = false;
    double seconds = -1;     // < 0: run until closed (windowed) or 60 s (headless)
    int races = 0;           // with --bot: races to play (0: one)
    std::string recordPath;  // with --bot: the bot's actions by frame are written here
    std::string replayPath;  // a recorded bot run played back (implies --bot)
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string reportPath;  // "-" for stdout
    std::string screenshotPath;
    int width = 1280, height = 720;
    bool sizeGiven = false;          // --size was given: it wins over the player's window setting
    int previewWorld = 0;            // world shown by a plain --screenshot run
    int world = 0;                   // world the game starts in (the demo drives there)
    int previewCar = 0;              // 1..9: show that player car on the garage turntable (0: none)
    int previewTraffic = -1;         // 0..12: show that traffic model (11 police, 12 road block; -1: none)
    bool previewKit = false;         // show the whole road kit on a piece of road
    bool previewLights = false;      // headlights and police lights on in a preview
    bool previewEffects = false;     // the previewed player car shows its shield, magnet and nitro
    std::string previewPage;         // the main scene opens this page (with the attract drive behind)
    bool withPages = false;          // a headless run races through the game's pages too
    std::string uiScript;            // a script of player actions to run (app/UiScript.h)
    std::optional<uint64_t> monkey;  // seed of the monkey that presses anything (content/Monkey.h)
    bool boot = false;               // start at the start-up scenes (consent, splash, loading, main menu)
    int msaa = -1;         // anti-aliasing samples asked of the window (0: none, -1: the player's setting)
    bool unpaced = false;  // the window shows frames as fast as they come (no vsync, no frame cap)
};

struct ParseResult {
    Options options;
    bool ok = true;
    bool help = false;
    std::string error;
    bool showUsage = true;  // with the error: the option is right but not available, no usage text
};

ParseResult ParseOptions(const std::vector<std::string>& args);

// The window a launch opens: the player's settings, where the command line says nothing. A --size
// means a window of that size (never the full screen); --msaa wins over the anti-aliasing setting.
// Headless runs keep the command line's size (their pictures and pages are laid out at it).
struct LaunchDisplay {
    int width = 1280, height = 720;
    bool fullscreen = false;
    int multisamples = -1;
};
LaunchDisplay ChooseLaunchDisplay(const Options& options, const game::GameSettings& settings);
std::string Usage();

}  // namespace app

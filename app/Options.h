#pragma once
// Command-line options of the laneshift executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Whether the race bot is built. Until it is, --bot is refused with a message saying so (exit status 2);
// the race sets this to true when its bot can drive races from the menus.
inline constexpr bool kRaceBotAvailable = false;

struct Options {
    bool headless = false;
    bool demo = false;
    bool bot = false;
    double seconds = -1;  // < 0: run until closed (windowed) or 60 s (headless)
    int races = 0;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string reportPath;  // "-" for stdout
    std::string screenshotPath;
    int width = 1280, height = 720;
    int previewWorld = 0;  // world shown by a plain --screenshot run
};

struct ParseResult {
    Options options;
    bool ok = true;
    bool help = false;
    std::string error;
    bool showUsage = true;  // with the error: the option is right but not available, no usage text
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app

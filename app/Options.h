#pragma once
// Command-line options of the laneshift executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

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
    int world = 0;         // world the game starts in (the demo drives there)
};

struct ParseResult {
    Options options;
    bool ok = true;
    bool help = false;
    std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app

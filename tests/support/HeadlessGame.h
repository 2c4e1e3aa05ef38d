#pragma once
// The options of a headless run of the real game (app::GameApp) on an empty data directory of its own
// under the test binaries' folder, for the tests that play through the whole game.
#include <filesystem>
#include <string>

#include "app/Options.h"

namespace testsupport {

inline app::Options HeadlessGameOptions(const std::string& dataName, int seed, bool withPages = false) {
    app::Options o;
    o.headless = true;
    o.withPages = withPages;
    o.seed = seed;
    const auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / dataName;
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    return o;
}

}  // namespace testsupport

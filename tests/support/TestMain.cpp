#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture what they check; the console only shows problems.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    // Tests never touch the player's own profile: the store lives beside the test binaries unless a
    // test chooses its own folder. One folder per process: the suites run in parallel, and the shared
    // store locks its folder against a second user.
    const std::string dataDir = std::string(LANESHIFT_TEST_BINARY_DIR) + "/data/profile-" +
                                std::to_string(static_cast<long>(getpid()));
    engine::Application::SetPersistentDataPath(dataDir);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return result;
}

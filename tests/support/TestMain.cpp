#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture what they check; the console only shows problems.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    // Tests never touch the player's own profile: the store lives beside the test binaries unless a
    // test chooses its own folder.
    engine::Application::SetPersistentDataPath(std::string(LANESHIFT_TEST_BINARY_DIR) +
                                               "/data/default-profile");
    return RUN_ALL_TESTS();
}

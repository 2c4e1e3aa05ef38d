// Which content folder a run reads, and a clear stop when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ContentFolder.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Empties what an earlier run left, because these tests depend on which files are absent as much
// as on which exist.
fs::path Scratch(const char* name) {
    fs::path dir = fs::path(LANESHIFT_TEST_BINARY_DIR) / "data" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The stream is a temporary that closes at the end of its statement, so the file is on disk before
// a search runs. An empty JSON object is enough for the folder to be chosen.
void WriteSetup(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "GameSetup.json") << "{}\n";
}

TEST(ContentFolder, TheFirstFolderHoldingTheConfigurationIsUsed) {
    const fs::path root = Scratch("content-folder");
    const std::string installed = (root / "bin" / "content").string();
    const std::string source = (root / "src" / "content").string();
    struct Case {
        const char* name;
        bool installedHasSetup, installedExists, sourceHasSetup;
        std::string expected;
    } cases[] = {
        {"installed beside the executable", true, true, true, installed},
        {"an empty folder beside the executable", false, true, true, source},
        {"nothing beside the executable", false, false, true, source},
        {"no content anywhere", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both candidates, or a setup file written for one row would still satisfy the
        // search in the next.
        fs::remove_all(root);
        // A folder can exist without the setup file: in the second row the search passes over the
        // empty installed folder and returns the source one.
        if (c.installedExists) fs::create_directories(installed);
        if (c.installedHasSetup) WriteSetup(installed);
        if (c.sourceHasSetup) WriteSetup(source);
        app::ContentFolderSearch s = app::FindContentFolder({installed, source});
        EXPECT_EQ(s.folder, c.expected);
        // The first candidate is listed as tried even when it was passed over, which lets the
        // message name it.
        EXPECT_EQ(s.tried.front(), installed);
        if (c.expected.empty()) {
            const std::string message = app::NoContentFolderMessage(s);
            EXPECT_NE(message.find("'" + installed + "'"), std::string::npos) << message;
            EXPECT_NE(message.find("'" + source + "'"), std::string::npos) << message;
        }
    }
}

TEST(ContentFolder, ARunSaysWhichFolderItReadsAndStopsWhenThereIsNone) {
    const fs::path root = Scratch("content-folder-boot");
    app::Options o;
    o.headless = true;
    o.seconds = 0;
    o.dataDir = (root / "profile").string();
    {
        // This scope ends the first game before the second one starts on the same data directory;
        // a directory still in use makes Boot refuse.
        engine::LogCapture log;
        app::GameApp game(o);
        ASSERT_TRUE(game.Boot());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Content folder: "));
    }
    engine::LogCapture log;
    app::GameApp game(o);
    // Must come before Boot, which does the search. The folder is never created, so the one
    // candidate fails.
    game.SetContentFolderCandidates({(root / "nowhere").string()});
    EXPECT_FALSE(game.Boot()) << "the executable exits with status 1";
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Error,
        "No content folder found: none of '" + (root / "nowhere").string() + "' holds GameSetup.json"));
    EXPECT_EQ(game.GetEngine(), nullptr) << "nothing is started without data";
}

}  // namespace

// The game started on data folders as players' machines leave them: a profile cut short by a full disk
// or a crash, zeroed, overwritten with noise, a folder where the file should be, a write-ahead log of
// noise beside a good profile. Each time the game starts, tells the player what was wrong over the map,
// keeps what it could not read, and plays a race that reaches the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "app/GameApp.h"
#include "content/Content.h"
#include "content/RaceBot.h"
#include "engine/app/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiTesting.h"
#include "support/HeadlessGame.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A profile as a player's game leaves it: some coins, written and closed.
void MakeProfile(const fs::path& dir, int coins) {
    fs::create_directories(dir);
    engine::KeyValueStore kv((dir / "profile.sqlite").string());
    kv.SetInt("coins", coins);
    kv.SetInt("pl", 2);
    kv.Save();
    ASSERT_TRUE(kv.Flush());
}

std::string Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// The copy a damaged profile was moved to (its log files have the same name and a suffix).
fs::path MovedAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const bool log = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("profile.sqlite.corrupt-") && !log) return e.path();
    }
    return {};
}

TEST(DamagedData, TheGameStartsTellsThePlayerKeepsWhatItCouldNotReadAndPlays) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> damage;
        const char* told;  // part of the message over the map (empty: no message)
        bool movedAside;   // the damaged file is kept aside, byte for byte
        bool persistent;   // the race's coins reach the disk
        int coinsAtStart;  // what the profile holds when the race begins (before it)
    };
    const fs::path profile = "profile.sqlite";
    const Case cases[] = {
        {"cut short",
         [&](const fs::path& d) {
             MakeProfile(d, 7000);
             const std::string bytes = ReadAll(d / profile);
             WriteAll(d / profile, bytes.substr(0, bytes.size() / 2 + 100));
         },
         "could not be read", true, true, 1000},
        {"zeroed",
         [&](const fs::path& d) {
             MakeProfile(d, 7000);
             WriteAll(d / profile, std::string(ReadAll(d / profile).size(), '\0'));
         },
         "could not be read", true, true, 1000},
        {"noise",
         [&](const fs::path& d) {
             fs::create_directories(d);
             WriteAll(d / profile, Noise(9000, 3));
         },
         "could not be read", true, true, 1000},
        {"a folder in the file's place",
         [&](const fs::path& d) { fs::create_directories(d / profile / "x"); }, "Progress will not be saved",
         false, false, 1000},
        {"a log of noise beside a good profile",
         [&](const fs::path& d) {
             MakeProfile(d, 7000);
             WriteAll(d / "profile.sqlite-wal", Noise(5000, 4));
         },
         "", false, true, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Options o = testsupport::HeadlessGameOptions(std::string("damaged-") + c.name, 5, true);
        const fs::path dir = o.dataDir;
        c.damage(dir);
        const std::string damaged = fs::is_regular_file(dir / profile) ? ReadAll(dir / profile) : "";
        {
            app::GameApp game(o);
            ASSERT_TRUE(game.Boot());
            engine::Engine* e = game.GetEngine();
            for (int i = 0; i < 30; ++i) e->Frame();
            const fs::path kept = MovedAside(dir);
            EXPECT_EQ(!kept.empty(), c.movedAside);
            if (c.movedAside) {
                EXPECT_EQ(ReadAll(kept), damaged) << "the damaged file is kept byte for byte";
            }
            if (*c.told) {
                const std::string text = engine::ui::ReadText("MessageText");
                EXPECT_NE(text.find(c.told), std::string::npos) << text;
                EXPECT_NE(text.find("profile.sqlite"), std::string::npos) << "the message names the file";
                if (c.movedAside) {
                    EXPECT_NE(text.find(kept.filename().string()), std::string::npos) << text;
                }
                ASSERT_TRUE(engine::ui::Click("MessageOkBtn"));
            } else {
                EXPECT_EQ(engine::ui::FindUiObject("MessagePopup"), nullptr) << "nothing to tell";
            }
            EXPECT_EQ(engine::KeyValueStore::Shared().IsPersistent(), c.persistent);
            content::RaceBot* bot = content::MakeRaceBot(1);
            ASSERT_NE(bot, nullptr);
            for (int f = 0; f < 60 * 900 && !bot->Finished(); ++f) {
                e->Frame();
                bot->Drive();
            }
            ASSERT_TRUE(bot->Finished());
            ASSERT_FALSE(bot->Failed());
            ASSERT_EQ(bot->Records().size(), 1u);
            EXPECT_EQ(bot->ProfileBefore().coins, c.coinsAtStart + 250) << "the first day's bonus came first";
            EXPECT_GT(bot->ProfileNow().coins, bot->ProfileBefore().coins);
        }
        if (c.persistent) {
            engine::KeyValueStore again((dir / profile).string());
            EXPECT_GT(again.GetInt("coins"), c.coinsAtStart) << "the race's coins are on disk";
        }
    }
}

// A data file the game ships, damaged on the player's disk (here the last world's track blocks cut
// short): the game starts, and the player is told which file is damaged and how to repair it.
TEST(DamagedData, ADamagedFileOfTheGamesOwnIsToldToThePlayerNamingIt) {
    app::Options o = testsupport::HeadlessGameOptions("damaged-content", 5, true);
    const fs::path content = fs::path(o.dataDir) / "content";
    fs::create_directories(content.parent_path());
    fs::copy(content::SourceContentFolder(), content, fs::copy_options::recursive);
    const std::string blocks = ReadAll(content / "blocks" / "world5.json");
    WriteAll(content / "blocks" / "world5.json", blocks.substr(0, blocks.size() / 2));
    app::GameApp game(o);
    game.SetContentFolderCandidates({content.string()});
    ASSERT_TRUE(game.Boot());
    for (int i = 0; i < 30; ++i) game.GetEngine()->Frame();
    const std::string text = engine::ui::ReadText("MessageText");
    EXPECT_NE(text.find("world5.json: syntax error at line"), std::string::npos) << text;
    EXPECT_NE(text.find("Installing the game again"), std::string::npos) << text;
    ASSERT_TRUE(engine::ui::Click("MessageOkBtn"));
    for (int i = 0; i < 3; ++i) game.GetEngine()->Frame();
    EXPECT_EQ(engine::ui::FindUiObject("MessagePopup"), nullptr) << "told once";
}

}  // namespace

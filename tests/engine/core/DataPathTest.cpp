// Where the profile is kept by default: the XDG rules, and a note whenever it is not the usual place.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"

namespace {

TEST(DataPath, FollowsTheXdgRules) {
    // The last resort hangs off the current directory, so its expected path has to be worked out
    // at run time.
    const std::string cwdFallback = (std::filesystem::current_path() / "laneshift-data").string();
    struct Case {
        const char* name;
        // nullptr is a variable that is not set, "" one that is set to nothing. They are different
        // inputs, and the table expects the empty one to count as unset without a note.
        const char* xdg;
        const char* home;
        // The home folder known from the user account, empty if there is none. The rows expect it
        // to matter only when HOME is missing or relative.
        std::string account;
        std::string path;
        const char* note;  // a fragment of the note, "" for none
    } cases[] = {
        {"XDG_DATA_HOME", "/xdg", "/home/p", "/home/a", "/xdg/laneshift", ""},
        {"HOME", nullptr, "/home/p", "/home/a", "/home/p/.local/share/laneshift", ""},
        {"an empty XDG_DATA_HOME is unset", "", "/home/p", "", "/home/p/.local/share/laneshift", ""},
        {"a relative XDG_DATA_HOME is ignored", "data", "/home/p", "/home/a",
         "/home/p/.local/share/laneshift", "XDG_DATA_HOME 'data' is not an absolute path and is ignored"},
        {"no HOME: the account's home", nullptr, nullptr, "/home/a", "/home/a/.local/share/laneshift",
         "HOME is not set, the account's home is used"},
        {"a relative HOME: the account's home", nullptr, "p", "/home/a", "/home/a/.local/share/laneshift",
         "HOME 'p' is not an absolute path"},
        {"both wrong", "data", nullptr, "/home/a", "/home/a/.local/share/laneshift",
         "is ignored; HOME is not set"},
        {"no home at all", nullptr, nullptr, "", cwdFallback, "no home folder is known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = engine::Application::ChooseDataPath(c.xdg, c.home, c.account);
        EXPECT_EQ(choice.path, c.path);
        // No note needs an exact comparison: searching for "" succeeds in every string, so an
        // unwanted note would slip through.
        if (*c.note)
            EXPECT_NE(choice.note.find(c.note), std::string::npos) << choice.note;
        else
            EXPECT_EQ(choice.note, "");
    }
}

}  // namespace

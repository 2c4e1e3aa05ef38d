// The executable as a shell sees it: exit statuses, messages, what it writes and refuses to write,
// runs without a display, stop signals and where the profile is kept by default.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildOptions;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

// Gives an empty folder, deleting whatever an earlier run left there, so an old report or profile
// cannot satisfy a check. A second call with the same name wipes what the first caller put in it,
// so each test needs names of its own.
fs::path Scratch(const std::string& name) {
    fs::path dir = fs::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "command-line" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Counts matches that do not overlap, since the search resumes after the end of each one: "aa"
// occurs once in "aaa". The text looked for must not be empty, or the position would never advance
// and the loop would not end.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Parses with exceptions switched off: empty or malformed text yields a discarded value for which
// is_object() is false. Callers therefore assert is_object() before they index the result.
nlohmann::json ReadJson(const fs::path& p) {
    return nlohmann::json::parse(ChildProcess::Read(p), nullptr, false);
}

TEST(CommandLine, ARunEndsWithAReportAndStatusZero) {
    const fs::path dir = Scratch("plain");
    ChildProcess run({{"--headless", "--seconds", "0.5", "--data-dir", (dir / "data").string(), "--report",
                       (dir / "report.json").string()},
                      {},
                      "",
                      ChildOptions::Stdout::Capture,
                      dir / "child"});
    // An ASSERT, because the exit code and the report mean nothing until the child has ended.
    ASSERT_TRUE(run.Wait(120s));
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    const nlohmann::json r = ReadJson(dir / "report.json");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["interrupted"], false);
    // The report went through a temporary file that is gone now.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(CommandLine, BadOptionsAndOutputsOnTheProfileAreRefusedBeforeTheRun) {
    const fs::path dir = Scratch("refused");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // Plain text, not a database, so a child that opened the store and wrote to it, or replaced
    // it, would change these bytes and fail the comparisons below.
    const std::string profileBytes = "the player's progress";
    std::ofstream(data / "profile.sqlite") << profileBytes;
    std::ofstream(data / "profile.sqlite-wal") << profileBytes;
    // Both links reach the profile under another name, so comparing path text is not enough to
    // refuse them. Resolving the path uncovers the symbolic link, but a hard link shows only in
    // the identity of the file itself.
    fs::create_symlink(data / "profile.sqlite", dir / "link-to-profile");
    fs::create_hard_link(data / "profile.sqlite", dir / "hard-link-to-profile");
    // The cases cover bad numbers and several spellings of the store's files. The "-shm" file is
    // not created here, so its refusal has to work from the name alone, without a file to compare
    // with.
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {{"--seconds", "nan"}, "--seconds needs a finite number"},
        {{"--seconds", "inf"}, "--seconds needs a finite number"},
        {{"--seconds", "-5"}, "--seconds needs a finite number"},
        {{"--report", (data / "profile.sqlite").string()}, "of the profile store"},
        {{"--report", (data / "profile.sqlite-wal").string()}, "of the profile store"},
        {{"--report", (data / "profile.sqlite-shm").string()}, "of the profile store"},
        {{"--report", (data / ".." / "data" / "profile.sqlite").string()}, "of the profile store"},
        {{"--report", (dir / "link-to-profile").string()}, "of the profile store"},
        {{"--report", (dir / "hard-link-to-profile").string()}, "of the profile store"},
        {{"--report", (data / "laneshift.lock").string()}, "of the profile store"},
        {{"--screenshot", (data / "profile.sqlite").string()}, "of the profile store"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // The case's own options come last. In the "--seconds" cases the option is thus given
        // twice, first as 0.2 and then as the bad value, and the later one must still be refused.
        std::vector<std::string> args = {"--headless", "--seconds", "0.2", "--data-dir", data.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess run(
            {args, {}, "", ChildOptions::Stdout::Capture, dir / ("child" + std::to_string(n++))});
        ASSERT_TRUE(run.Wait(120s));
        EXPECT_EQ(run.ExitCode(), 2);
        // Status 2 alone would not tell one refusal from another; the fragment ties it to the
        // expected reason.
        EXPECT_NE(run.Stderr().find(c.fragment), std::string::npos) << run.Stderr();
        // Compared after each child rather than once at the end, so that a failure carries the
        // trace of the case that did the damage.
        EXPECT_EQ(ChildProcess::Read(data / "profile.sqlite"), profileBytes);
        EXPECT_EQ(ChildProcess::Read(data / "profile.sqlite-wal"), profileBytes);
    }
    // A report beside the store, but not one of its files, is fine.
    ChildProcess beside({{"--headless", "--seconds", "0.2", "--data-dir", (dir / "other").string(),
                          "--report", (dir / "other" / "report.json").string()},
                         {},
                         "",
                         ChildOptions::Stdout::Capture,
                         dir / "beside"});
    ASSERT_TRUE(beside.Wait(120s));
    EXPECT_EQ(beside.ExitCode(), 0) << beside.Stderr();
}

// Status 1 stands for output that failed during the run, as opposed to 2 for options refused
// before it.
TEST(CommandLine, AFailedWriteIsStatusOneWithOneMessageNamingIt) {
    const fs::path dir = Scratch("failed-writes");
    // The folder is never created, so opening a file inside it fails whatever extension the cases
    // append.
    const std::string missing = (dir / "no-such-folder" / "out").string();
    // The screenshot runs draw in SDL's offscreen window (a real GL frame) where it can be had.
    const std::map<std::string, std::optional<std::string>> window = {{"SDL_VIDEODRIVER", "offscreen"}};
    // The expected name includes its quotes where it is a path, so it matches the whole path as
    // printed and not a part of a longer one.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        ChildOptions::Stdout stdoutMode;
        std::string named;
        std::map<std::string, std::optional<std::string>> env;
    } cases[] = {
        {"a full device",
         {"--headless", "--report", "/dev/full"},
         ChildOptions::Stdout::Capture,
         "'/dev/full'",
         {}},
        {"a missing folder",
         {"--headless", "--report", missing + ".json"},
         ChildOptions::Stdout::Capture,
         "'" + missing + ".json'",
         {}},
        {"standard output closed",
         {"--headless", "--report", "-"},
         ChildOptions::Stdout::Closed,
         "standard output",
         {}},
        {"a screenshot without a window",
         {"--headless", "--screenshot", missing + ".png"},
         ChildOptions::Stdout::Capture,
         "'" + missing + ".png'",
         {}},
        {"a screenshot in a missing folder",
         {"--screenshot", missing + ".png"},
         ChildOptions::Stdout::Capture,
         "'" + missing + ".png'",
         window},
        {"a screenshot on a full device",
         {"--screenshot", "/dev/full"},
         ChildOptions::Stdout::Capture,
         "'/dev/full'",
         window},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one data folder, which works because each child is waited for before the
        // next one starts.
        std::vector<std::string> args = {"--seconds", "0.2", "--data-dir", (dir / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess run({args, c.env, "", c.stdoutMode, dir / ("child" + std::to_string(n++))});
        ASSERT_TRUE(run.Wait(120s));
        EXPECT_EQ(run.ExitCode(), 1);
        // Exactly one: zero would mean a silent failure, two the same failure reported at two
        // levels.
        EXPECT_EQ(Occurrences(run.Stderr(), c.named), 1u) << run.Stderr();
    }
    // A report that does not fit (a full disk) leaves the one of an earlier run as it was.
    const fs::path old = dir / "report.json";
    const std::string earlier = "{\"earlier\": true}\n";
    std::ofstream(old) << earlier;
    ChildOptions full{
        {"--headless", "--seconds", "0.2", "--data-dir", (dir / "data").string(), "--report", old.string()},
        {},
        "",
        ChildOptions::Stdout::Capture,
        dir / "full-child"};
    // The limit, in bytes, must stay below the size of a full report, or the write would succeed
    // and the test would prove nothing. The earlier report has only 18 bytes, so it fits.
    full.fileSizeLimit = 256;
    ChildProcess run(full);
    ASSERT_TRUE(run.Wait(120s));
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_EQ(Occurrences(run.Stderr(), "'" + old.string() + "'"), 1u) << run.Stderr();
    // Byte equality rules out both a truncated old report and a partly written new one.
    EXPECT_EQ(ChildProcess::Read(old), earlier);
    // Looks only at the direct entries of the folder, which is where the report lies; a failed
    // write must not leave its temporary file behind.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Neither "--headless" nor "--seconds" is passed, so both the headless mode and the 60 simulated
// seconds have to come from the program's own fallback.
TEST(CommandLine, WithoutADisplayTheGameSaysSoAndRunsHeadlessForAMinute) {
    const fs::path dir = Scratch("no-display");
    ChildProcess run(
        {{"--data-dir", (dir / "data").string(), "--report", (dir / "report.json").string()},
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
         "",
         ChildOptions::Stdout::Capture,
         dir / "child"});
    // Twice the limit of the other runs, as this one simulates a whole minute instead of a
    // fraction of a second.
    ASSERT_TRUE(run.Wait(240s)) << "the run without a display did not end";
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    EXPECT_EQ(Occurrences(run.Stderr(), "No display"), 1u) << run.Stderr();
    const nlohmann::json r = ReadJson(dir / "report.json");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["headless"], true);
    EXPECT_NEAR(r["simulated_seconds"].get<double>(), 60.0, 1e-6);
}

TEST(CommandLine, AStopSignalFinishesTheRunWritesTheReportAndClosesTheStore) {
    // The script has a scratch folder of its own, because the loop below empties "signal-0",
    // "signal-1" and "signal-2" as it goes.
    const fs::path script = Scratch("signal-script") / "long.txt";
    // The two waits add up to 7200 simulated seconds, the bound that the report is checked against
    // below.
    std::ofstream(script) << "wait 3600\nwait 3600\n";
    // The statuses follow the shell convention of 128 plus the signal number: SIGINT is 2, giving
    // 130, and SIGTERM is 15, giving 143.
    struct Case {
        const char* name;
        int signal;
        int status;
        std::vector<std::string> run;
        std::string started;  // the log line that says the frames run
    } cases[] = {
        {"SIGINT", SIGINT, 130, {"--seconds", "100000"}, "Headless run of 100000 s"},
        {"SIGTERM", SIGTERM, 143, {"--seconds", "100000"}, "Headless run of 100000 s"},
        {"SIGTERM in a UI script", SIGTERM, 143, {"--ui-script", script.string()}, "UI script '"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = Scratch("signal-" + std::to_string(n++));
        const fs::path data = dir / "data";
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--report",
                                         (dir / "report.json").string()};
        args.insert(args.end(), c.run.begin(), c.run.end());
        ChildProcess run({args, {}, "", ChildOptions::Stdout::Capture, dir / "child"});
        // The store is open (its write-ahead log exists) and the frames run.
        ASSERT_TRUE(run.WaitForStderr(c.started, 120s)) << run.Stderr();
        // Has to hold before the signal is sent; otherwise the log's absence at the end could just
        // mean that the store was never opened.
        ASSERT_TRUE(fs::exists(data / "profile.sqlite-wal"));
        run.Signal(c.signal);
        ASSERT_TRUE(run.Wait(120s)) << "the signal did not end the run";
        // A shell shows 143 both for a process killed by SIGTERM and for one that exits with that
        // status. Zero here means the child handled the signal and exited by itself.
        EXPECT_EQ(run.KilledBy(), 0);
        EXPECT_EQ(run.ExitCode(), c.status) << run.Stderr();
        const nlohmann::json r = ReadJson(dir / "report.json");
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["interrupted"], true);
        // Shows that the run was cut short: the script would need the full 7200 seconds, and the
        // other cases ask for 100000.
        EXPECT_LT(r["simulated_seconds"].get<double>(), 7200.0);
        EXPECT_TRUE(fs::exists(data / "profile.sqlite"));
        // SQLite removes the write-ahead log when the last connection closes cleanly, so a
        // remaining file means the process ended without closing the store.
        EXPECT_FALSE(fs::exists(data / "profile.sqlite-wal")) << "the store was not closed";
    }
}

// The one test that passes no "--data-dir", so the folder is chosen from the environment alone.
TEST(CommandLine, TheDefaultProfileFolderFollowsTheXdgRules) {
    const fs::path dir = Scratch("xdg");
    // Home and working folder are kept apart so that each outcome leaves a different trace: a
    // relative path that was followed would appear under cwd, the fallback under home.
    const fs::path home = dir / "home", cwd = dir / "cwd";
    fs::create_directories(home);
    fs::create_directories(cwd);
    ChildProcess run({{"--headless", "--seconds", "0.2"},
                      {{"XDG_DATA_HOME", "relative-data"}, {"HOME", home.string()}},
                      cwd.string(),
                      ChildOptions::Stdout::Capture,
                      dir / "child"});
    ASSERT_TRUE(run.Wait(120s));
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "laneshift" / "profile.sqlite"));
    EXPECT_FALSE(fs::exists(cwd / "relative-data")) << "a relative XDG_DATA_HOME must be ignored";
    const std::string err = run.Stderr();
    EXPECT_NE(err.find("The profile is kept in '" + (home / ".local" / "share" / "laneshift").string() + "'"),
              std::string::npos)
        << err;
    // The ignored setting must be mentioned even though the run succeeds, so the player can learn
    // why the profile is not where the variable pointed.
    EXPECT_NE(err.find("XDG_DATA_HOME 'relative-data' is not an absolute path"), std::string::npos) << err;
}

}  // namespace

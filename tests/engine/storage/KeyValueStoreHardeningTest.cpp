// The store against files and situations it did not make itself: foreign schemas, numbers out of
// range, a second game on the same data directory, a file it may not write, a file locked by another
// writer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

// Gives each test a temp directory of its own. The profile file itself does not exist until a
// store or RawSql opens `path`, and a test may point `path` elsewhere before that.
class KeyValueStoreHardeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "laneshift-kvh-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable buffer. Afterwards
        // the same string holds the real directory name.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = dir + "/profile.sqlite";
    }
    void TearDown() override {
        // The shared store and the data path belong to the process, not to the fixture. Both are
        // reset here, so a test that stops at a failed ASSERT does not pass them on to the next
        // one, and the store is closed before its directory goes.
        engine::KeyValueStore::CloseShared(false);
        engine::Application::SetPersistentDataPath("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs SQL on the file with a connection of the test's own.
    void RawSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        // The message is copied before sqlite3_free releases it, and the connection is closed
        // before the check, so a failing statement leaves neither behind. The ternary is needed
        // because err stays null on success and a std::string may not be built from null.
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }
    std::string dir, path;
};

// The schema the store accepts as its own. `value` has no declared type, so SQLite keeps an
// integer, real or text as it was inserted. In the rows below, type 0 goes with GetInt and type 1
// with GetFloat.
constexpr const char* kOurTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

TEST_F(KeyValueStoreHardeningTest, AFileWithASchemaTheStoreCannotUseIsMovedAsideAndKept) {
    struct Case {
        const char* name;
        std::string sql;
        const char* reason;  // part of the logged reason
    };
    // The cases run from visibly wrong to subtly wrong. The last has the right columns and key,
    // but its CHECK passes only NULL, so the fault shows only when a row is really written, hence
    // the reason "test write".
    const Case cases[] = {
        {"kv of other columns", "CREATE TABLE kv (name TEXT PRIMARY KEY, amount INTEGER);", "columns"},
        {"kv without a primary key", "CREATE TABLE kv (key TEXT, type INTEGER, value);", "not keyed"},
        {"kv is a view",
         "CREATE TABLE t (x); CREATE VIEW kv AS SELECT x AS key, 0 AS type, x AS value FROM t;", "view"},
        {"a trigger refuses writes",
         std::string(kOurTable) +
             "CREATE TRIGGER no_writes BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;",
         "trigger"},
        {"a check no value passes",
         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value "
         "CHECK (value IS NULL));",
         "test write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Each case starts from an empty directory; otherwise the moved file and the new profile
        // of the case before would still be there.
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        RawSql(c.sql + "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('kept');");

        // The capture has to exist before the store is built, because the move and its log entry
        // happen while the constructor runs.
        engine::LogCapture log;
        auto kv = std::make_unique<engine::KeyValueStore>(path);
        const std::string moved = kv->MovedAsidePath();
        ASSERT_FALSE(moved.empty());
        EXPECT_TRUE(fs::exists(moved)) << "the file is kept";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, moved)) << "the log names the new name";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason));
        EXPECT_TRUE(kv->IsPersistent());
        kv->SetInt("coins", 1000);
        kv->Save();
        ASSERT_TRUE(kv->Flush());
        // The first store is closed before a second one opens the same path, so the 1000 read
        // below comes from the replacement file and not from memory.
        kv.reset();
        EXPECT_EQ(engine::KeyValueStore(path).GetInt("coins"), 1000);
    }

    // A store of ours with an extra table of its own is used as it is.
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    RawSql(std::string(kOurTable) + "INSERT INTO kv VALUES ('coins', 0, 77); CREATE TABLE other (x);");
    engine::KeyValueStore kv(path);
    EXPECT_TRUE(kv.MovedAsidePath().empty());
    EXPECT_EQ(kv.GetInt("coins"), 77);
}

// Rows are planted with raw SQL, since SetInt could not store such numbers. They cover integers
// and reals beyond both ends of int, a real beyond float, a text under a number's type and a
// fraction.
TEST_F(KeyValueStoreHardeningTest, NumbersOutOfRangeAreClampedWithAWarningNamingTheKey) {
    RawSql(
        std::string(kOurTable) +
        "INSERT INTO kv VALUES ('coins', 0, 99999999999), ('FUELKEY', 0, 1e300), ('debt', 0, -99999999999),"
        "('tiny', 0, -1e300), ('fine', 0, 2147483647), ('quality', 1, 1e300), ('pl', 0, 'three'),"
        "('pep', 0, 12.75);");
    engine::LogCapture log;
    engine::KeyValueStore kv(path);
    struct Case {
        const char* key;
        int expected;
        bool warned;
    };
    // 'fine' is exactly 2147483647, so it reads the same as the clamped 'coins' but must not warn.
    // 'pep' holds 12.75 and reads as 12, also without a warning: losing the fraction does not
    // count as out of range.
    const Case cases[] = {
        {"coins", INT_MAX, true}, {"FUELKEY", INT_MAX, true}, {"debt", INT_MIN, true},
        {"tiny", INT_MIN, true},  {"fine", INT_MAX, false},   {"pep", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The default -7 equals no expected value, so a key that was dropped instead of clamped
        // would show up here.
        EXPECT_EQ(kv.GetInt(c.key, -7), c.expected);
        // Searching for the key with its quotes keeps a short name from matching inside other
        // words of the log.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "'" + std::string(c.key) + "'"), c.warned);
    }
    // 1e300 fits the double SQLite stores but not a float, whose largest value is about 3.4e38.
    EXPECT_FLOAT_EQ(kv.GetFloat("quality"), FLT_MAX);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'quality'"));
    EXPECT_FALSE(kv.HasKey("pl")) << "a text where a number belongs is ignored";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'pl'"));
}

TEST_F(KeyValueStoreHardeningTest, ASecondGameOnTheSameDataDirectoryIsRefusedAndACrashLeavesNoLock) {
    // Shared() takes its directory from Application, so the path must be set before the first
    // call.
    engine::Application::SetPersistentDataPath(dir);
    {
        engine::KeyValueStore& kv = engine::KeyValueStore::Shared();
        EXPECT_TRUE(kv.IsPersistent());
        EXPECT_FALSE(engine::KeyValueStore::SharedInUseElsewhere());
        std::string error;
        // The shared store holds the directory's lock while it is open. A second Acquire is
        // refused even within the same process, which lets this test play both games.
        EXPECT_EQ(engine::DataDirectoryLock::Acquire(dir, error), nullptr);
        EXPECT_NE(error.find(dir), std::string::npos) << error;
        kv.SetInt("coins", 500);
        // There was no Save: closing with true writes the 500 that is checked further down. It
        // also gives up the lock, or the Acquire in the next block would fail.
        engine::KeyValueStore::CloseShared(true);
    }

    // The other way round: the directory is taken when the game starts.
    {
        std::string error;
        // `other` keeps the directory taken until the end of this block, so the shared store is
        // opened, used and closed entirely under a foreign lock.
        auto other = engine::DataDirectoryLock::Acquire(dir, error);
        ASSERT_NE(other, nullptr) << error;
        engine::LogCapture log;
        engine::KeyValueStore& kv = engine::KeyValueStore::Shared();
        EXPECT_TRUE(engine::KeyValueStore::SharedInUseElsewhere());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'" + dir + "' is in use"));
        EXPECT_FALSE(kv.IsPersistent());
        EXPECT_FALSE(kv.HasKey("coins")) << "the other game's file is not read";
        kv.SetInt("coins", 10);
        EXPECT_FALSE(kv.Save());
        // Closing with true must not write the 10 either, as this store never owned the file.
        engine::KeyValueStore::CloseShared(true);
    }
    EXPECT_EQ(engine::KeyValueStore(path).GetInt("coins"), 500) << "nor written";

    // A holder killed with SIGKILL leaves the directory free.
    int fds[2];
    // The pipe tells the parent when the child has the lock; without it the parent could try the
    // directory too early and take it itself.
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string error;
        auto lock = engine::DataDirectoryLock::Acquire(dir, error);
        char ok = lock ? 1 : 0;
        if (write(fds[1], &ok, 1) != 1) _exit(2);
        // The lock object stays in scope while the child sleeps, so only the kill ends it and no
        // destructor gets to release the lock.
        pause();
        _exit(0);
    }
    // With the parent's copy of the write end closed, the read below returns 0 instead of blocking
    // if the child dies before it reports.
    close(fds[1]);
    char ok = 0;
    ASSERT_EQ(read(fds[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    {
        std::string error;
        EXPECT_EQ(engine::DataDirectoryLock::Acquire(dir, error), nullptr) << "held by the child";
    }
    kill(child, SIGKILL);
    // kill only sends the signal. Waiting makes sure the child is really gone before the directory
    // is tried again.
    waitpid(child, nullptr, 0);
    close(fds[0]);
    std::string error;
    EXPECT_NE(engine::DataDirectoryLock::Acquire(dir, error), nullptr) << error;
}

TEST_F(KeyValueStoreHardeningTest, AStoreInMemoryTellsItOnceAndTriesTheFileAgainAtTheNextSave) {
    // The profile's folder cannot be made: a plain file sits where it should be.
    const std::string blocker = dir + "/data";
    // The temporary stream closes at the end of the statement, so the blocking file is in place
    // before the store opens.
    std::ofstream(blocker) << "in the way";
    path = blocker + "/profile.sqlite";
    engine::LogCapture log;
    engine::KeyValueStore kv(path);
    EXPECT_FALSE(kv.IsPersistent());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, engine::KeyValueStore::kNotPersistentNotice));
    EXPECT_TRUE(kv.TakeNotPersistentNotice());
    EXPECT_FALSE(kv.TakeNotPersistentNotice()) << "once";

    kv.SetInt("coins", 1200);
    EXPECT_FALSE(kv.Save());
    EXPECT_FALSE(kv.Flush());
    EXPECT_TRUE(kv.HasUnsavedChanges());
    // This value replaces 1200 while nothing can be written. It must be the one that reaches the
    // file later, although its own save fails too.
    kv.SetInt("coins", 1300);
    kv.Save();
    EXPECT_FALSE(kv.Flush());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2)
        << "the opening and the first failed save; not every save";

    // The way is clear again: the next save writes everything kept since.
    fs::remove(blocker);
    fs::create_directories(blocker);
    kv.SetInt("pl", 2);
    kv.Save();
    // Flush reports whether the retry worked. 'coins' was last set before the failed save, so
    // finding it on disk proves that failed changes are carried over and not only the new 'pl'.
    ASSERT_TRUE(kv.Flush());
    EXPECT_TRUE(kv.IsPersistent());
    EXPECT_FALSE(kv.HasUnsavedChanges());
    engine::KeyValueStore disk(path);
    EXPECT_EQ(disk.GetInt("coins"), 1300);
    EXPECT_EQ(disk.GetInt("pl"), 2);
}

// Root writes any file: the read-only case runs in a child that gives up root.
TEST_F(KeyValueStoreHardeningTest, AReadOnlyProfileIsReadKeptInMemoryAndWrittenOnceItMayBe) {
    {
        // No Flush is needed: the store commits its queued save when the block closes it, so the
        // file exists before its mode is changed.
        engine::KeyValueStore kv(path);
        kv.SetInt("coins", 500);
        kv.Save();
    }
    const uid_t nobody = 65534;
    // mkdtemp makes a directory only its owner may enter. The child runs under another user and
    // must reach the profile, and SQLite must be able to create its side files next to it.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // One pipe for each direction: the child reports that its read-only checks are done, then
    // waits until the parent has made the file writable.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsoleEnabled(false);
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(77);
        // The first failed check sets the code and the later ones are skipped, so the exit status
        // names the earliest step that went wrong.
        int code = 0;
        {
            engine::KeyValueStore kv(path);
            if (kv.IsPersistent())
                code = 10;
            else if (kv.GetInt("coins") != 500)
                code = 11;
            else if (!kv.TakeNotPersistentNotice())
                code = 12;
            kv.SetInt("coins", 600);
            if (!code && kv.Save()) code = 13;
            if (!code && kv.Flush()) code = 14;
            char go = 0;
            if (write(toParent[1], &go, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(2);
            kv.Save();  // the file may be written now
            if (!code && !kv.Flush()) code = 15;
            if (!code && !kv.IsPersistent()) code = 16;
        }
        _exit(code);
    }
    char go = 0;
    ASSERT_EQ(read(toParent[0], &go, 1), 1);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the codes in the child";
    EXPECT_EQ(engine::KeyValueStore(path).GetInt("coins"), 600);
}

TEST_F(KeyValueStoreHardeningTest, SavesWaitForAWriterThatHoldsTheFileWithoutLosingOrReordering) {
    engine::KeyValueStore kv(path);
    kv.SetInt("coins", 1);
    kv.Save();
    ASSERT_TRUE(kv.Flush());

    // Another connection holds the write lock while the game saves three times.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first
    // statement that needs it, and the saves below would meet no obstacle.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int coins : {2, 3, 4}) {
        kv.SetInt("coins", coins);
        kv.Save();
    }
    kv.DeleteKey("coins");
    // Deletion and new value fall into one save, and the later call must win: 5, not a missing
    // key.
    kv.SetInt("coins", 5);
    kv.Save();
    EXPECT_TRUE(kv.HasUnsavedChanges()) << "the saves wait on the writer, not on the caller";
    EXPECT_EQ(kv.GetInt("coins"), 5);
    // The lock is released before Flush, which waits for the queued saves that this connection is
    // holding up.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(kv.Flush());
    EXPECT_FALSE(kv.HasUnsavedChanges());
    EXPECT_EQ(engine::KeyValueStore(path).GetInt("coins"), 5);

    // Closing the store waits for its queue.
    {
        engine::KeyValueStore last(dir + "/second.sqlite");
        // Fifty saves of one key each, none flushed. Count 50 shows that no batch was dropped at
        // closing, and k49 belongs to the last one queued.
        for (int i = 0; i < 50; ++i) {
            last.SetInt("k" + std::to_string(i), i);
            last.Save();
        }
    }
    engine::KeyValueStore reread(dir + "/second.sqlite");
    EXPECT_EQ(reread.Count(), 50u);
    EXPECT_EQ(reread.GetInt("k49"), 49);
}

}  // namespace

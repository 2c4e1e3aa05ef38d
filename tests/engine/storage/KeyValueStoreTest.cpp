/*
 * Checks the store's everyday contract: typed reads, what a save carries, survival of a killed
 * process, recovery from damaged files, and the shared store's life inside the engine. Save hands
 * the changes to a writer, Flush waits for their commit, and closing a store finishes queued saves
 * but drops changes that were never saved. Tests therefore write through one store and open
 * another on the same path, so that results come from disk and not from memory. The kill tests
 * fork a child that dies by SIGKILL, so no destructor can tidy up after it. Log captures start
 * before the store opens, because opening already logs.
 */
#include "engine/core/Application.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "support/ThreadAllocations.h"

namespace {
namespace fs = std::filesystem;

// Each test has its own directory, removed at the end. Open builds a new store on the current
// `path`, so a test can change `path` first, hold two stores at once, or close one early by
// resetting the pointer.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "laneshift-kv-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = dir + "/profile.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<engine::KeyValueStore> Open() { return std::make_unique<engine::KeyValueStore>(path); }

    std::string dir;
    std::string path;
};

TEST_F(KeyValueStoreTest, TypedValuesReadBackAndFallBackToTheirDefaults) {
    auto kv = Open();
    kv->SetInt("coins", 1250);
    kv->SetFloat("quality", 0.75f);
    kv->SetString("FUELTIMEKEY", "2026-12-23 10:00:00");

    // One row per key, with the result of reading it as each type. A wrong type must give the
    // caller's default and not a conversion: 'quality' holds 0.75, yet GetInt returns -1, not 0.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Reading a value as another type gives the default: keys have one type each.
    const Case cases[] = {
        {"coins", 1250, -1.0f, "none"},
        {"quality", -1, 0.75f, "none"},
        {"FUELTIMEKEY", -1, -1.0f, "2026-12-23 10:00:00"},
        {"absent", -1, -1.0f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(kv->GetInt(c.key, -1), c.asInt);
        EXPECT_FLOAT_EQ(kv->GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(kv->GetString(c.key, "none"), c.asString);
    }
    EXPECT_TRUE(kv->HasKey("coins"));
    EXPECT_FALSE(kv->HasKey("absent"));
    EXPECT_FALSE(kv->HasKey("Coins")) << "keys are case-sensitive";

    // A write of another type replaces the value.
    kv->SetString("coins", "many");
    // The key has a single slot, so the earlier 1250 must not be readable as an int any more.
    EXPECT_EQ(kv->GetInt("coins", -1), -1);
    EXPECT_EQ(kv->GetString("coins"), "many");

    kv->DeleteKey("quality");
    EXPECT_FALSE(kv->HasKey("quality"));
    EXPECT_FLOAT_EQ(kv->GetFloat("quality", 2.5f), 2.5f);
    kv->DeleteKey("never-there");
    // 'coins' and 'FUELTIMEKEY' are left. Deleting a key that was never there neither fails nor
    // changes the count.
    EXPECT_EQ(kv->Count(), 2u);
}

TEST_F(KeyValueStoreTest, SaveKeepsExactlyWhatWasSaved) {
    {
        auto kv = Open();
        kv->SetInt("pl", 3);
        kv->SetFloat("quality", 1.5f);
        kv->SetString("GameId", "héllo \"quoted\" 'text'");
        // Set and deleted before the same save, so the key must leave no trace in the file.
        kv->SetInt("temp", 9);
        kv->DeleteKey("temp");
        EXPECT_TRUE(kv->HasUnsavedChanges());
        ASSERT_TRUE(kv->Save());
        EXPECT_TRUE(kv->Flush()) << "a save counts once its commit completed";
        EXPECT_FALSE(kv->HasUnsavedChanges());
        // Closing the store does not save: the block ends without another Save, so 'pl' must read
        // 3 again and 'pep' must be absent.
        kv->SetInt("pl", 4);  // never saved
        kv->SetInt("pep", 100);
    }
    auto kv = Open();
    EXPECT_EQ(kv->GetInt("pl"), 3);
    EXPECT_FLOAT_EQ(kv->GetFloat("quality"), 1.5f);
    EXPECT_EQ(kv->GetString("GameId"), "héllo \"quoted\" 'text'");
    EXPECT_FALSE(kv->HasKey("pep"));
    EXPECT_FALSE(kv->HasKey("temp"));
    EXPECT_TRUE(kv->MovedAsidePath().empty());

    // Deletions are saved like writes.
    kv->DeleteKey("pl");
    kv->Save();
    kv->Flush();
    // A second store reads the file while `kv` is still open. It sees the deletion only because
    // Flush waited for the commit.
    EXPECT_FALSE(Open()->HasKey("pl"));

    // Order within one save matters: DeleteAll wipes 'a' along with the rows saved earlier, while
    // 'b', set after it, survives. That leaves a count of 1.
    kv->SetInt("a", 1);
    kv->DeleteAll();
    kv->SetInt("b", 2);
    kv->Save();
    kv->Flush();
    auto again = Open();
    EXPECT_EQ(again->Count(), 1u);
    EXPECT_EQ(again->GetInt("b"), 2);
}

// Saves reuse the memory of earlier ones (their key lists, their values): a later save with fewer keys,
// other types or deletions must hand over exactly its own changes, whether the one before it is still
// queued or already committed.
TEST_F(KeyValueStoreTest, SavesThatReuseEarlierSavesCarryExactlyTheirOwnChanges) {
    // A text this long lives on the heap, so its memory is something a later save could really
    // reuse.
    const std::string longText(64, 'x');  // beyond any small-string buffer
    struct Round {
        const char* key;
        char op;  // 'i' int, 'f' float, 's' text, 'd' delete
        const char* text;
        bool flushAfter;  // let the writer commit and hand the save's memory back
    };
    // Each row is one write followed by a save when its key list ends ("" key).
    const Round rounds[] = {
        {"a", 's', "long", false},  {"b", 's', "long", false},  {"c", 'i', nullptr, false},
        {"d", 'f', nullptr, false}, {"", 0, nullptr, true},     {"b", 'i', nullptr, false},
        {"", 0, nullptr, false},  // text -> int, one key of four
        {"a", 'd', nullptr, false}, {"c", 's', "short", false}, {"", 0, nullptr, true},
        {"e", 's', "long", false},  {"b", 'f', nullptr, false}, {"", 0, nullptr, false},
        {"a", 'i', nullptr, false}, {"", 0, nullptr, true},
    };
    auto kv = Open();
    int n = 0;
    for (const Round& r : rounds) {
        // n counts every row, the "" rows too, so a value tells which row wrote it. 'a' is set to
        // an int in row 14 and reads 14; 'b' gets a float in row 12 and reads 12.5; 'd' keeps 4.5
        // from row 4.
        ++n;
        const std::string key = r.key;
        if (key.empty()) {
            kv->Save();
            // Without the flush the next save is built while this one may still be queued; with
            // it, the earlier save is already committed. The rows cover both.
            if (r.flushAfter) {
                ASSERT_TRUE(kv->Flush());
            }
            continue;
        }
        if (r.op == 'i') kv->SetInt(key, n);
        if (r.op == 'f') kv->SetFloat(key, n + 0.5f);
        // "long" is only a marker: the key is appended to the long text, so a value that ended up
        // under another key would be noticed.
        if (r.op == 's') kv->SetString(key, std::string(r.text) == "long" ? longText + key : r.text);
        if (r.op == 'd') kv->DeleteKey(key);
    }
    kv->SetString("d", "written after the last save");  // never saved
    kv.reset();

    auto again = Open();
    EXPECT_EQ(again->Count(), 5u);
    EXPECT_EQ(again->GetInt("a", -1), 14);
    EXPECT_FLOAT_EQ(again->GetFloat("b", -1.0f), 12.5f);
    // 'b' was text, then an int, then a float. Only the last type may be found in the file.
    EXPECT_EQ(again->GetString("b", "none"), "none") << "a reused text slot must not come back";
    EXPECT_EQ(again->GetString("c"), "short");
    EXPECT_FLOAT_EQ(again->GetFloat("d"), 4.5f);
    EXPECT_EQ(again->GetString("e"), longText + "e");
}

TEST_F(KeyValueStoreTest, ALargeSaveOfKnownKeysAllocatesNothingOnTheCallersThread) {
    // A mission completed in a race saves a dozen keys of the profile at once, more than any save
    // before it in the session: the store's batches have room for it from the start.
    if (!testsupport::ThreadAllocations::Available()) GTEST_SKIP() << "needs the address sanitizer's hook";
    std::vector<std::string> keys;
    // At 27 characters or more, the names do not fit the small-string buffer of the common
    // standard libraries, so any copy of a key on this thread would be counted as an allocation.
    for (int i = 0; i < 20; ++i) keys.push_back("mission_progress_of_world_" + std::to_string(i));
    {
        // This first store only puts the keys in the file, so that the next one loads them and the
        // measured writes meet known keys.
        auto kv = Open();
        for (const std::string& k : keys) kv->SetInt(k, 1);
        kv->Save();
    }
    auto kv = Open();
    // A save of a single key goes first. The measured one is then twenty times larger than any
    // before it in this store, so it cannot profit from room that an earlier save had made.
    kv->SetInt(keys[0], 2);
    kv->Save();
    ASSERT_TRUE(kv->Flush());
    long allocations = -1;
    {
        // Only the sets and the Save are counted. Flush and the checks stay outside the block, as
        // the test's own work could allocate too.
        testsupport::ThreadAllocations counted;
        for (const std::string& k : keys) kv->SetInt(k, 3);
        kv->Save();
        allocations = counted.Count();
    }
    ASSERT_TRUE(kv->Flush());
    EXPECT_EQ(allocations, 0);
    kv.reset();
    auto again = Open();
    for (const std::string& k : keys) EXPECT_EQ(again->GetInt(k), 3) << k;
}

TEST_F(KeyValueStoreTest, WriterKilledAfterSaveLeavesExactlyTheSavedValues) {
    // The child does the writing because the process has to die for real; closing a store in the
    // test itself would run its destructor.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::SetConsoleEnabled(false);
        {
            engine::KeyValueStore kv(path);
            kv.SetInt("coins", 1000);
            kv.SetString("FUELTIMEKEY", "saved");
            for (int i = 0; i < 200; ++i) kv.SetInt("bulk" + std::to_string(i), i);
            // After Flush returns true the values are committed. Everything below it exists only
            // in the child's memory when the signal comes.
            if (!kv.Save() || !kv.Flush()) _exit(3);
            kv.SetInt("coins", 99999);
            kv.SetString("FUELTIMEKEY", "unsaved");
            kv.SetInt("extra", 1);
            kv.DeleteKey("bulk7");
            raise(SIGKILL);
        }
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that failed its save leaves with code 3 instead of dying by the signal, and is
    // caught here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    engine::LogCapture log;
    auto kv = Open();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(kv->GetInt("coins"), 1000);
    EXPECT_EQ(kv->GetString("FUELTIMEKEY"), "saved");
    EXPECT_FALSE(kv->HasKey("extra"));
    EXPECT_EQ(kv->GetInt("bulk7", -1), 7);
    // 200 bulk keys plus 'coins' and 'FUELTIMEKEY'. 'extra' is not among them, and 'bulk7' is
    // still there because its deletion was never saved.
    EXPECT_EQ(kv->Count(), 202u);
}

TEST_F(KeyValueStoreTest, AWriterKilledDuringSavesLeavesOneWholeSave) {
    // The child saves round after round of 300 keys, each round writing its number everywhere, and
    // reports every finished save; it is killed while it is busy with the next one.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        engine::Log::SetConsoleEnabled(false);
        engine::KeyValueStore kv(path);
        for (int round = 1;; ++round) {
            for (int i = 0; i < 300; ++i) kv.SetInt("k" + std::to_string(i), round);
            if (!kv.Save() || !kv.Flush()) _exit(3);
            if (write(pipeFds[1], &round, sizeof round) != static_cast<ssize_t>(sizeof round)) _exit(4);
        }
    }
    close(pipeFds[1]);
    // Each read overwrites `saved` with the next finished round, so the loop ends at round 5 while
    // the child is already working on later ones.
    int saved = 0;
    while (saved < 5) ASSERT_EQ(read(pipeFds[0], &saved, sizeof saved), static_cast<ssize_t>(sizeof saved));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);

    engine::LogCapture log;
    auto kv = Open();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_EQ(kv->Count(), 300u);
    const int round = kv->GetInt("k0");
    // The child may have committed more rounds between its last report read here and the kill, so
    // the file can be ahead of `saved` but not behind it.
    EXPECT_GE(round, saved) << "every reported save is durable";
    // Every key must carry the round found in k0. Two different numbers would mean that a save was
    // written only in part.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(kv->GetInt("k" + std::to_string(i)), round) << "key " << i;
}

// Writes a store with enough rows to span several pages, closed cleanly (the WAL is folded into the file).
void WriteSample(const std::string& path) {
    engine::KeyValueStore kv(path);
    // The values alone take 400 × 40 = 16000 bytes, so the damage done below from byte 4096 up to
    // 12288 lies inside the file.
    for (int i = 0; i < 400; ++i) kv.SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
    ASSERT_TRUE(kv.Save());
}

void OverwriteBytes(const std::string& path, std::streamoff offset, size_t count) {
    // Opening for both reading and writing keeps the existing content; with out alone the file
    // would be emptied and not just damaged in one place.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good());
    f.seekp(offset);
    std::string junk(count, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(KeyValueStoreTest, CorruptFilesAreMovedAsideAndReplacedByAFreshStore) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"overwritten header", [](const std::string& p) { OverwriteBytes(p, 0, 100); }},
        // Page 2 onwards hold the table's b-tree; the header stays intact.
        {"damaged pages", [](const std::string& p) { OverwriteBytes(p, 4096, 4096 * 2); }},
        {"not a database at all",
         [](const std::string& p) {
             std::ofstream f(p, std::ios::trunc);
             f << "this is a text file that happens to have the profile's name\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        // The sample store is closed when WriteSample returns, so the damage hits a finished file
        // that no connection holds open.
        WriteSample(path);
        c.damage(path);

        engine::LogCapture log;
        auto kv = Open();
        const std::string moved = kv->MovedAsidePath();
        ASSERT_FALSE(moved.empty());
        EXPECT_NE(moved.find("profile.sqlite.corrupt-"), std::string::npos) << moved;
        EXPECT_TRUE(fs::exists(moved)) << "the damaged file is kept";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, moved)) << "the log names where it went";
        EXPECT_TRUE(kv->IsPersistent());
        EXPECT_EQ(kv->Count(), 0u);

        kv->SetInt("coins", 1000);
        ASSERT_TRUE(kv->Save());
        kv.reset();
        // A fresh capture is needed for the reopening, since `log` already holds the error about
        // the damaged file. The replacement must open without any error and without being moved in
        // its turn.
        engine::LogCapture quiet;
        auto reopened = Open();
        EXPECT_EQ(reopened->GetInt("coins"), 1000);
        EXPECT_TRUE(reopened->MovedAsidePath().empty());
        EXPECT_EQ(quiet.Count(engine::LogLevel::Error), 0);
    }
}

TEST_F(KeyValueStoreTest, MissingDirectoriesAreCreated) {
    path = dir + "/a/b/c/profile.sqlite";
    {
        auto kv = Open();
        EXPECT_TRUE(kv->IsPersistent());
        kv->SetInt("pl", 2);
        // There is no Flush here; the end of the block closes the store, which finishes the save
        // before the file is looked for.
        ASSERT_TRUE(kv->Save());
    }
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Open()->GetInt("pl"), 2);
}

TEST_F(KeyValueStoreTest, AStoreThatCannotBeOpenedKeepsTheSessionInMemory) {
    // The path is a directory: SQLite cannot open it, and nothing must be moved or deleted.
    path = dir + "/blocked";
    fs::create_directories(path);
    engine::LogCapture log;
    auto kv = Open();
    EXPECT_FALSE(kv->IsPersistent());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be opened"));
    EXPECT_TRUE(kv->MovedAsidePath().empty());
    EXPECT_TRUE(fs::is_directory(path));
    // The session goes on without a file: values can be set and read, Save reports false, and the
    // change stays marked as unsaved.
    kv->SetInt("coins", 5);
    EXPECT_EQ(kv->GetInt("coins"), 5);
    EXPECT_FALSE(kv->Save());
    EXPECT_TRUE(kv->HasUnsavedChanges());
}

TEST_F(KeyValueStoreTest, SharedStoreLivesInTheDataDirectoryAndIsSavedAtEngineShutdown) {
    // The path has to be set before anything calls Shared(), which derives the profile's location
    // from it. The directory does not exist yet.
    engine::Application::SetPersistentDataPath(dir + "/data");
    {
        engine::Engine e;
        engine::KeyValueStore& kv = engine::KeyValueStore::Shared();
        EXPECT_EQ(kv.Path(), dir + "/data/profile.sqlite");
        EXPECT_EQ(&kv, &engine::KeyValueStore::Shared());
        // No Save follows. The value reaches the file only because the engine, destroyed at the
        // end of the block, saves and closes the shared store.
        kv.SetInt("coins", 4321);
    }
    EXPECT_FALSE(engine::KeyValueStore::SharedIsOpen());
    engine::KeyValueStore reopened(dir + "/data/profile.sqlite");
    EXPECT_EQ(reopened.GetInt("coins"), 4321);
    // The data path is process-wide and this fixture's TearDown does not touch it, so it is put
    // back here before the directory is removed.
    engine::Application::SetPersistentDataPath("");
}

}  // namespace

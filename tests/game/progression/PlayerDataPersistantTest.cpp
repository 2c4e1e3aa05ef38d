/*
 * Checks that the player profile loads, corrects and stores its values, and that changes survive
 * pauses, new sessions and a killed process. The fixture keeps a profile on a key-value store in a
 * temporary directory; tests change the profile or plant raw values in the store, then look at the
 * file through a second store. The world list has to be installed before the profile loads,
 * because the locks are derived from it, and the profile has to go before the store it points to.
 * The last test uses child processes and two pipes to kill a writer at a known point.
 */
#include "game/progression/PlayerDataPersistant.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/GarageTables.h"
#include "game/track/GameSetup.h"

namespace {
namespace fs = std::filesystem;
using game::CarId;
using game::GameSetup;
using game::PlayerDataPersistant;

// World 0 is free, world 1 costs coins, world 2 needs level 3 only.
std::unique_ptr<GameSetup> ThreeWorlds() {
    auto g = std::make_unique<GameSetup>();
    // Each pair is the price in coins and the level needed; 0 means that this condition does not
    // apply.
    const int prices[][2] = {{0, 0}, {5000, 0}, {0, 3}};
    for (const auto& p : prices) {
        GameSetup::WorldInfo w;
        w.coinsNeededToUnlock = p[0];
        w.xpNeededToUnlock = p[1];
        g->worldInfo.push_back(w);
    }
    return g;
}

class PlayerDataPersistantTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "laneshift-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = dir + "/profile.sqlite";
        // The world list is global, so it is installed before a profile loads and reset in
        // TearDown, which keeps it out of other tests.
        GameSetup::SetInstance(ThreeWorlds());
        Reopen();
    }
    void TearDown() override {
        // The profile works on a plain pointer to the store, so it has to be released first.
        profile.reset();
        store.reset();
        GameSetup::ResetInstance();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A new session: the store closes (flushing) and opens again, with a fresh profile on it.
    void Reopen() {
        // The old store must be closed before the new one opens, since only then is everything of
        // the past session in the file. The profile is not loaded here; a test can still plant
        // values before it calls Load.
        profile.reset();
        store.reset();
        store = std::make_unique<engine::KeyValueStore>(path);
        profile = std::make_unique<PlayerDataPersistant>();
        profile->UseStore(store.get());
    }
    // What is on disk now: a second store on the same file, after the first one's commits.
    std::unique_ptr<engine::KeyValueStore> OnDisk() {
        // The flush waits for the pending commits; without it the second store could read an older
        // state.
        EXPECT_TRUE(store->Flush());
        return std::make_unique<engine::KeyValueStore>(path);
    }

    std::string dir, path;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<PlayerDataPersistant> profile;
};

TEST_F(PlayerDataPersistantTest, AFreshInstallLoadsTheDefaultsAndWritesTheScalars) {
    EXPECT_EQ(profile->Coins(), 1000) << "construction defaults before Load";
    EXPECT_TRUE(profile->altBackwashActive);
    EXPECT_TRUE(profile->CarList().empty());
    EXPECT_TRUE(profile->worldLockStatus.empty());

    profile->Load();
    EXPECT_EQ(profile->Coins(), 1000);
    EXPECT_EQ(profile->Rank(), 1);
    EXPECT_EQ(profile->XP(), 0);
    EXPECT_EQ(profile->NextXPLevelThreshold(), 5000);
    // The flag was true on construction and is false after Load, so this value comes from loading
    // and not from the constructor.
    EXPECT_FALSE(profile->altBackwashActive);
    ASSERT_EQ(profile->CarList().size(), 9u);
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const auto& d = profile->GetPlayerData(static_cast<CarId>(k));
        // Car ids start at 1 and the table at 0, so car k is entry k - 1.
        const auto& table = game::garage::kCars[static_cast<size_t>(k - 1)];
        EXPECT_EQ(d.carId, static_cast<CarId>(k));
        EXPECT_FALSE(d.owned);
        EXPECT_EQ(d.acceleration, table.acceleration);
        EXPECT_EQ(d.maxSpeed, table.maxSpeed);
        EXPECT_EQ(d.resistance, table.resistance);
        EXPECT_EQ(d.nitroSpeed, table.nitroSpeed);
        EXPECT_EQ(d.cost, table.cost);
    }
    EXPECT_EQ(profile->GetPlayerData(CarId::Car_8).cost, 300000);
    EXPECT_EQ(profile->GetPlayerData(CarId::Car_9).cost, 400000);
    EXPECT_EQ(profile->GetPlayerData(CarId::Car_3).GetStatAmountByIndex(1), 5) << "1 is the top speed";
    EXPECT_EQ(profile->GetPlayerData(CarId::Car_3).GetStatAmountByIndex(7), 8) << "others: acceleration";
    // World 0 asks for neither coins nor a level and is open; either of the two conditions is
    // enough to lock a world at first.
    EXPECT_EQ(profile->worldLockStatus, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(profile->IsWorldLocked(99)) << "no such world";

    auto disk = OnDisk();
    // The default of -1 is no value that Load would store, so a key that was never written fails
    // the check.
    EXPECT_EQ(disk->GetInt("coins", -1), 1000);
    EXPECT_EQ(disk->GetInt("pl", -1), 1);
    EXPECT_EQ(disk->GetInt("pep", -1), 0);
    EXPECT_EQ(disk->GetInt("alt_backwash", -1), 0);
    EXPECT_FALSE(disk->HasKey("Car_1_acc")) << "Load stores the scalars only";
}

TEST_F(PlayerDataPersistantTest, ExperienceRaisesOneLevelPerCallAndKeepsTheSurplus) {
    profile->Load();
    EXPECT_EQ(profile->GetExperienceThresholdByLevel(1), 5000);
    EXPECT_EQ(profile->GetExperienceThresholdByLevel(2), 10000);
    EXPECT_EQ(profile->GetExperienceThresholdByLevel(3), 12000);
    EXPECT_EQ(profile->GetExperienceThresholdByLevel(4), 14000);

    profile->UpdateExperiencePoints(12000);
    // 12000 points pass the first threshold of 5000, which leaves 7000 at level 2. Of the 10000
    // needed there that is a share of 0.7.
    EXPECT_EQ(profile->Rank(), 2);
    EXPECT_EQ(profile->XP(), 7000);
    EXPECT_FLOAT_EQ(profile->CurrentXPPerc(), 0.7f);
    profile->UpdateExperiencePoints(3000);
    EXPECT_EQ(profile->Rank(), 3);
    // 7000 and 3000 reach the threshold of 10000 exactly; meeting it is enough for the next level,
    // and nothing is left over.
    EXPECT_EQ(profile->XP(), 0);
    EXPECT_EQ(profile->NextXPLevelThreshold(), 12000);

    profile->SetCoins(1000);
    EXPECT_TRUE(profile->CanAfford(1000));
    // The price is fractional and must not be cut down to 1000, or the player could pay for it.
    EXPECT_FALSE(profile->CanAfford(1000.5f));
}

// Every change of the economy is on disk once the store's writer has caught up, with no other save.
TEST_F(PlayerDataPersistantTest, EveryEconomyChangeReachesTheStoreByItself) {
    // One change and the values it must leave on disk. Each case runs on a fresh install, so it
    // starts from 1000 coins.
    struct Case {
        const char* name;
        std::function<void(PlayerDataPersistant&)> change;
        std::function<void(const engine::KeyValueStore&)> check;
        // Set where the change has to be committed by the time the call returns, not merely handed
        // to the store's writer.
        bool durable = false;
    };
    const Case cases[] = {
        {"coins of a run and its experience", [](PlayerDataPersistant& p) { p.CreditRun(123456, 250); },
         [](const engine::KeyValueStore& s) {
             EXPECT_EQ(s.GetInt("coins"), 1250);
             EXPECT_EQ(s.GetInt("pl"), 1);
             // The experience is a hundredth of 123456, rounded down. It stays below 5000, so the
             // level remains 1.
             EXPECT_EQ(s.GetInt("pep"), 1234);
         }},
        {"a purchase", [](PlayerDataPersistant& p) { p.BuyItem(400); },
         [](const engine::KeyValueStore& s) { EXPECT_EQ(s.GetInt("coins"), 600); }},
        {"a bought car",
         [](PlayerDataPersistant& p) {
             // The scope holds back the saves of the payment and of the car until it closes, so
             // that both reach the store together.
             PlayerDataPersistant::SaveScope scope(p);
             p.BuyItem(1000);
             // A plain field of the car, written before the purchase; the check expects it on disk
             // along with the ownership.
             p.GetPlayerData(CarId::Car_2).acceleration = 10;
             p.GetPlayerData(CarId::Car_2).BuyCar();
         },
         [](const engine::KeyValueStore& s) {
             EXPECT_EQ(s.GetInt("coins"), 0);
             EXPECT_EQ(s.GetInt("Car_2_owned"), 1);
             EXPECT_EQ(s.GetInt("Car_2_acc"), 10);
         },
         true},
        {"an unlocked world", [](PlayerDataPersistant& p) { p.UnlockWorld(2); },
         [](const engine::KeyValueStore& s) {
             EXPECT_EQ(s.GetInt("lot_2_locked", -1), 0);
             // Unlocking world 2 also writes the lock of world 1, which Load alone does not store.
             EXPECT_EQ(s.GetInt("lot_1_locked", -1), 1);
         }},
        {"a bought world", [](PlayerDataPersistant& p) { EXPECT_TRUE(p.BuyWorld(1, 1000)); },
         [](const engine::KeyValueStore& s) {
             EXPECT_EQ(s.GetInt("coins"), 0);
             EXPECT_EQ(s.GetInt("lot_1_locked", -1), 0);
         },
         true},
        {"a world too dear for the balance",
         [](PlayerDataPersistant& p) { EXPECT_FALSE(p.BuyWorld(1, 1001)); },
         [](const engine::KeyValueStore& s) {
             EXPECT_EQ(s.GetInt("coins"), 1000);
             // One coin short, so nothing changes; the missing key shows that no locks were
             // written either.
             EXPECT_FALSE(s.HasKey("lot_1_locked"));
         }},
        {"coins added to a full purse saturate", [](PlayerDataPersistant& p) { p.AddCoins(INT_MAX); },
         [](const engine::KeyValueStore& s) { EXPECT_EQ(s.GetInt("coins"), INT_MAX); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile.reset();
        store.reset();
        // Removes the directory as well as the file, after both users of it are closed, so the
        // next store starts with nothing.
        fs::remove_all(dir);
        Reopen();
        profile->Load();
        c.change(*profile);
        // A purchase is committed when the call returns, with no flush of the caller's.
        if (c.durable) {
            // This must be asked before OnDisk, because the flush in there would commit the change
            // and hide a missing one.
            EXPECT_FALSE(store->HasUnsavedChanges());
        }
        c.check(*OnDisk());
    }
}

TEST_F(PlayerDataPersistantTest, ChangesInsideAScopeShareOneCommit) {
    profile->Load();
    // Brings what Load wrote to disk first, so that the 1000 read inside the scope is a committed
    // value and not a missing key.
    ASSERT_TRUE(store->Flush());
    {
        PlayerDataPersistant::SaveScope scope(*profile);
        profile->BuyItem(300);
        profile->UnlockWorld(1);
        // The flush succeeds, yet the old balance is still on disk: the scope keeps the changes
        // from the store, so there is nothing for the flush to commit.
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(engine::KeyValueStore(path).GetInt("coins"), 1000) << "held until the scope closes";
    }
    // The scope has closed and both changes are stored: 1000 less 300, and world 1 open.
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetInt("coins"), 700);
    EXPECT_EQ(disk->GetInt("lot_1_locked", -1), 0);
}

TEST_F(PlayerDataPersistantTest, PauseWritesCarsAndWorldsAndResumeKeepsTheCarsInMemory) {
    profile->Load();
    profile->GetPlayerData(CarId::Car_4).nitroSpeed = 10;  // an upgrade not saved by itself
    // Written straight into the list, past UnlockWorld, so only the pause can bring it to disk.
    profile->worldLockStatus[2] = false;
    profile->OnApplicationPause(true);
    {
        // Opened without a flush by the test, so the pause itself must have completed the commit
        // before it returned.
        engine::KeyValueStore disk(path);
        EXPECT_EQ(disk.GetInt("Car_4_tspeed"), 10);
        EXPECT_EQ(disk.GetInt("lot_2_locked", -1), 0);
    }

    // Another value on disk: a resume re-reads everything but the cars already in memory.
    store->SetInt("Car_4_tspeed", 2);
    store->SetInt("coins", 4321);
    store->SetInt("lot_1_locked", 0);
    profile->OnApplicationPause(false);
    // The store holds 2 by now; reading it would throw away an upgrade that so far exists only in
    // memory.
    EXPECT_EQ(profile->GetPlayerData(CarId::Car_4).nitroSpeed, 10);
    EXPECT_EQ(profile->Coins(), 4321);
    EXPECT_FALSE(profile->IsWorldLocked(1));
}

TEST_F(PlayerDataPersistantTest, StoredValuesOutOfRangeReadAsTheNearestSoundValueWithOneWarning) {
    // Holds one raw value to plant, a way to read the matching field of the loaded profile, and
    // the value it must have been corrected to.
    struct Case {
        const char* key;
        int stored;
        std::function<int(PlayerDataPersistant&)> read;
        int expected;
    };
    // Gives a function that fetches the car from whichever profile it is handed, as the profile is
    // replaced for each case.
    auto car = [](CarId id) {
        return [id](PlayerDataPersistant& p) -> PlayerDataPersistant::PlayerData& {
            return p.GetPlayerData(id);
        };
    };
    // Car stats are held to 0 to 10, so 15 reads as 10 and -3 as 0. For flags a positive number
    // means true and a negative one false. The level cannot go below 1, nor experience and coins
    // below 0.
    const Case cases[] = {
        {"Car_2_acc", 15, [&](PlayerDataPersistant& p) { return car(CarId::Car_2)(p).acceleration; }, 10},
        {"Car_2_res", -3, [&](PlayerDataPersistant& p) { return car(CarId::Car_2)(p).resistance; }, 0},
        {"Car_5_mspeed", INT_MIN, [&](PlayerDataPersistant& p) { return car(CarId::Car_5)(p).maxSpeed; }, 0},
        {"Car_9_tspeed", 11, [&](PlayerDataPersistant& p) { return car(CarId::Car_9)(p).nitroSpeed; }, 10},
        {"Car_3_owned", 7, [&](PlayerDataPersistant& p) { return int(car(CarId::Car_3)(p).owned); }, 1},
        {"Car_6_owned", -1, [&](PlayerDataPersistant& p) { return int(car(CarId::Car_6)(p).owned); }, 0},
        {"lot_1_locked", 5, [](PlayerDataPersistant& p) { return int(p.IsWorldLocked(1)); }, 1},
        {"alt_backwash", 3, [](PlayerDataPersistant& p) { return int(p.altBackwashActive); }, 1},
        {"pl", 0, [](PlayerDataPersistant& p) { return p.Rank(); }, 1},
        {"pep", -50, [](PlayerDataPersistant& p) { return p.XP(); }, 0},
        {"coins", -100, [](PlayerDataPersistant& p) { return p.Coins(); }, 0},
        // Keys of cars the game does not have are reported and left alone.
        {"Car_12_acc", 3, [](PlayerDataPersistant& p) { return int(p.CarList().size()); }, 9},
        {"Car_0_owned", 1, [](PlayerDataPersistant& p) { return int(p.CarList().count(CarId::None)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        profile.reset();
        store.reset();
        fs::remove_all(dir);
        Reopen();
        // Planted between Reopen and Load, since Load is what reads and corrects the values.
        store->SetInt(c.key, c.stored);
        engine::LogCapture log;
        profile->Load();
        profile->Load();  // a resume: still one warning
        EXPECT_EQ(c.read(*profile), c.expected);
        int warnings = 0;
        // Looks for the key inside its quotes, so that a short key such as pl is not found within
        // another word, and warnings about other keys are not counted.
        for (const auto& e : log.Entries())
            if (e.level == engine::LogLevel::Warning &&
                e.text.find("'" + std::string(c.key) + "'") != std::string::npos)
                ++warnings;
        EXPECT_EQ(warnings, 1) << "one warning, naming the key";
    }
}

// A value that is no number (written by hand, or by a version of the game that kept it as text) reads as
// the default, with one warning naming the key; the text is kept beside the key, not written over.
TEST_F(PlayerDataPersistantTest, AStoredValueThatIsNoNumberReadsAsTheDefaultAndIsKeptBesideItsKey) {
    // The expected numbers are the defaults of a fresh install, not a part of the text: "52000
    // coins" gives 1000, not 52000.
    struct Case {
        const char* key;
        const char* text;
        std::function<int(PlayerDataPersistant&)> read;
        int expected;
    };
    const Case cases[] = {
        {"coins", "52000 coins", [](PlayerDataPersistant& p) { return p.Coins(); }, 1000},
        {"pl", "seven", [](PlayerDataPersistant& p) { return p.Rank(); }, 1},
        {"Car_4_owned", "yes",
         [](PlayerDataPersistant& p) { return int(p.GetPlayerData(CarId::Car_4).owned); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        profile.reset();
        store.reset();
        fs::remove_all(dir);
        Reopen();
        store->SetString(c.key, c.text);
        store->Save();
        engine::LogCapture log;
        profile->Load();
        // The second load must stay quiet, or the count of one warning below would not hold.
        profile->Load();
        EXPECT_EQ(c.read(*profile), c.expected);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("'") + c.key + "' holds '" + c.text));
        // The text is looked up in a new session, so it has to be committed before the store is
        // closed.
        ASSERT_TRUE(store->Flush());
        profile.reset();
        store.reset();
        Reopen();
        // The original text is found under the same key with the prefix "unread.", so the number
        // written to the key itself does not destroy it.
        EXPECT_EQ(store->GetString(std::string("unread.") + c.key), c.text) << "the text is kept on disk";
    }
    // A number kept as a float (another version's way) is the number it was.
    profile.reset();
    store.reset();
    fs::remove_all(dir);
    Reopen();
    // A stored float is a readable number and is converted, unlike the texts above, which fall
    // back to the default.
    store->SetFloat("coins", 52000.0f);
    profile->Load();
    EXPECT_EQ(profile->Coins(), 52000);
}

// A child process changes the profile again and again and reports each change once its commit has
// completed; it is killed at once after a report. The next session holds every reported change.
TEST_F(PlayerDataPersistantTest, AProcessKilledRightAfterAChangeKeepsEveryAcknowledgedChange) {
    // Nothing may hold the database open across the fork: an SQLite connection must not be used in
    // a child that inherited it, so each side opens its own.
    profile.reset();
    store.reset();
    // Sent through the pipe as raw bytes, which works because both ends are the same program with
    // the same layout. It has to stay a plain struct without pointers.
    struct Report {
        int coins;
        int owned;
    };
    Report last{1000, 0};
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        // The first pipe carries reports from the child to the test, the second carries one byte
        // back that allows the next change.
        int fds[2], goFds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(goFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _exit or the kill, so it never returns into the test
        // framework, runs the fixture's teardown or deletes the directory the test still needs.
        if (child == 0) {
            close(fds[0]);
            // With its own copy of the writing end open, the child would never see the end of the
            // pipe if the test process went away, and would wait forever.
            close(goFds[1]);
            engine::Log::SetConsoleEnabled(false);
            engine::KeyValueStore kv(path);
            PlayerDataPersistant p;
            p.UseStore(&kv);
            p.Load();
            for (int step = 0;; ++step) {
                p.AddCoins(1);
                // Steps 0, 3, 6 and so on also buy the first car not owned yet, until there is
                // none left; the other steps change only the coins.
                if (step % 3 == 0)
                    for (auto& [id, car] : p.CarList())
                        if (!car.owned) {
                            car.BuyCar();
                            break;
                        }
                // The report follows a completed flush, so what the test has read is known to be
                // committed. The exit codes 3, 4 and 5 tell which step failed.
                if (!p.Flush()) _exit(3);
                int owned = 0;
                for (auto& [id, car] : p.CarList()) owned += car.owned ? 1 : 0;
                Report r{p.Coins(), owned};
                if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(4);
                char go = 0;
                // Waiting here keeps the child at most one change ahead of the last report, which
                // is what makes the upper limits below exact.
                if (read(goFds[0], &go, 1) != 1) _exit(5);
            }
        }
        // Once these copies are closed, a child that ends early makes the read below return 0 and
        // fail the check instead of blocking it.
        close(fds[1]);
        close(goFds[0]);
        // Let the child make a few changes (a different number each run); after the last report it
        // starts the next change and is killed at once.
        const int reports = 1 + run % 5;
        // Gives 1 to 5 reports, so that the kill falls at different steps, with and without a car
        // purchase.
        const char go = 1;
        for (int i = 0; i < reports; ++i) {
            ASSERT_EQ(read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
            // Sent after the last report too, so the child is already allowed to begin another
            // change when the kill comes.
            ASSERT_EQ(write(goFds[1], &go, 1), 1);
        }
        // SIGKILL cannot be caught, so no destructor or final flush runs in the child; what is on
        // disk got there by its own commits.
        kill(child, SIGKILL);
        int status = 0;
        // The child has to be gone before the file is opened again, or it could still be writing
        // to it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(fds[0]);
        close(goFds[1]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << WEXITSTATUS(status);

        // These objects end with each round, so the database is closed again before the next fork.
        engine::LogCapture log;
        engine::KeyValueStore kv(path);
        PlayerDataPersistant p;
        p.UseStore(&kv);
        p.Load();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        // At most the change in flight when the kill came is there beyond the last report.
        EXPECT_GE(p.Coins(), last.coins);
        EXPECT_LE(p.Coins(), last.coins + 1);
        int owned = 0;
        for (auto& [id, car] : p.CarList()) owned += car.owned ? 1 : 0;
        EXPECT_GE(owned, last.owned);
        // One step buys at most one car, and there are nine cars in all, so the limit stops at 9.
        EXPECT_LE(owned, std::min(last.owned + 1, 9));
        last = {p.Coins(), owned};
    }
}

}  // namespace

/*
 * Checks the fuel tank that refills by one unit every ten minutes, both while the game runs and
 * for the time it was closed. Time comes from a clock the fixture controls, and each test has its
 * own database in a temporary directory. A manager is begun on that store, the clock is moved and
 * ticked, and the amount, the timer and labels, and the two stored keys are compared. Closed time
 * is simulated by planting an earlier time in the store before a manager begins.
 */
#include "game/progression/FuelMan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using game::FuelMan;

constexpr int64_t kNoon = 1766577600;  // 2025-12-24 12:00:00 UTC

class FuelManTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds
        // the real directory name.
        std::string tmpl = (fs::temp_directory_path() / "laneshift-fuel-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        store = std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
        FuelMan::clock = [this] { return now; };
    }
    void TearDown() override {
        // The engine goes down first, while the clock and the store that the fuel managers were
        // given still exist.
        EngineTest::TearDown();
        FuelMan::clock = nullptr;
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fuel manager with its top bar labels, begun at the current time.
    FuelMan* Make() {
        auto* go = engine::GameObject::Create("FuelMan");
        FuelMan* f = go->AddComponent<FuelMan>();
        f->UseStore(store.get());
        f->fuelText = engine::GameObject::Create("fuelText")->AddComponent<engine::ui::Text>();
        f->fuelImg = engine::GameObject::Create("fuelImg")->AddComponent<engine::ui::Image>();
        f->fuelTimerText = engine::GameObject::Create("fuelTimerText")->AddComponent<engine::ui::Text>();
        // Begin comes last: it works on the store and fills the labels, so both have to be in
        // place.
        f->Begin();
        return f;
    }
    // Moves the clock in one jump and ticks once, so a single tick has to account for the whole
    // span.
    void Advance(int64_t seconds, FuelMan* f) {
        now += seconds;
        f->Tick();
    }
    std::unique_ptr<engine::KeyValueStore> OnDisk() {
        EXPECT_TRUE(store->Flush());
        return std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
    }

    std::string dir;
    std::unique_ptr<engine::KeyValueStore> store;
    int64_t now = kNoon;
};

TEST_F(FuelManTest, AFreshInstallStartsWithTenAndOneUnitEveryTenMinutes) {
    FuelMan* f = Make();
    EXPECT_EQ(f->Fuel(), 10);
    EXPECT_EQ(f->TimerText(), "10:00");
    EXPECT_EQ(f->fuelText->GetText(), "10");
    // The fill is the amount divided by the maximum of 500.
    EXPECT_FLOAT_EQ(f->fuelImg->FillAmount(), 10.0f / 500.0f);
    EXPECT_EQ(OnDisk()->GetString("FUELTIMEKEY"), std::to_string(kNoon)) << "UTC seconds, in decimal";

    // 595 seconds have passed of the 600 a unit takes, which leaves five on the timer and no new
    // unit.
    Advance(9 * 60 + 55, f);
    EXPECT_EQ(f->Fuel(), 10);
    EXPECT_EQ(f->fuelTimerText->GetText(), "0:05");
    Advance(5, f);
    EXPECT_EQ(f->Fuel(), 11);
    EXPECT_EQ(f->TimerText(), "10:00");
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetInt("FUELKEY"), 11);
    EXPECT_EQ(disk->GetString("FUELTIMEKEY"), std::to_string(kNoon + 600));
}

// What the game finds at start after it was closed.
TEST_F(FuelManTest, TheTimeWhileClosedIsCreditedAndABadTimeKeepsTheAmount) {
    struct Case {
        const char* name;
        int storedFuel;
        std::string storedTime;
        int64_t clockAtStart;
        int fuel;
        std::string timer;
        const char* warning;  // a fragment of the one warning or error expected, or null
    };
    const std::string noon = std::to_string(kNoon);
    // In the first case 1500 seconds hold two full units of 600, and the 300 left over have
    // already run, so the timer shows 5:00. A week would bring 1008 units, but 495 stops at 500
    // and the timer is empty. Where the time is unusable the amount stays and a full wait begins.
    const Case cases[] = {
        {"25 minutes closed", 10, std::to_string(kNoon - 25 * 60), kNoon, 12, "5:00", nullptr},
        {"a week closed near the top", 495, std::to_string(kNoon - 7 * 86400), kNoon, 500, "", nullptr},
        {"the clock went back an hour", 10, std::to_string(kNoon + 3600), kNoon, 10, "10:00",
         "clock went back"},
        {"a culture-formatted time", 10, "24/12/2025 11:35:00", kNoon, 10, "10:00", "FUELTIMEKEY"},
        {"garbage", 10, "\x01soon", kNoon, 10, "10:00", "FUELTIMEKEY"},
        {"a time too large to read", 10, "99999999999999999999999", kNoon, 10, "10:00", "FUELTIMEKEY"},
        {"a clock the time cannot be taken from", 7, noon, INT64_MIN, 7, "10:00", "cannot be computed"},
        {"a negative amount", -5, noon, kNoon, 0, "10:00", "FUELKEY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->SetInt("FUELKEY", c.storedFuel);
        store->SetString("FUELTIMEKEY", c.storedTime);
        now = c.clockAtStart;
        // Capturing has to start before Make, since the stored values are judged while the manager
        // begins.
        engine::LogCapture log;
        FuelMan* f = Make();
        EXPECT_EQ(f->Fuel(), c.fuel);
        EXPECT_EQ(f->TimerText(), c.timer);
        EXPECT_EQ(f->fuelTimerText->gameObject()->ActiveSelf(), !c.timer.empty());
        const int problems = log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error);
        // The count covers warnings and errors together, so a case without an expected message
        // must log neither, and a bad value must be reported just once.
        EXPECT_EQ(problems, c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning));
        }
        // Also proves that the corrected amount is written back, for instance 0 in place of the
        // stored -5.
        EXPECT_EQ(OnDisk()->GetInt("FUELKEY", -1), c.fuel);
        // Removed at once, so that the next case does not share the store with this manager.
        engine::Object::DestroyImmediate(f->gameObject());
    }
}

TEST_F(FuelManTest, ChangesAreStoredAndRestartTheWaitBelowTheMaximum) {
    FuelMan* f = Make();
    f->SetFuel(-3);
    EXPECT_EQ(f->Fuel(), 0);
    EXPECT_FALSE(f->CanStartRace());
    EXPECT_EQ(OnDisk()->GetInt("FUELKEY", -1), 0);

    // Buying fuel while the timer shows 3:00 starts the ten minutes again.
    Advance(7 * 60, f);
    EXPECT_EQ(f->TimerText(), "3:00");
    f->AddFuel(20);
    EXPECT_EQ(f->TimerText(), "10:00");
    EXPECT_TRUE(f->CanStartRace());
    // The stored time is the moment of the purchase, so a restart would also count from there.
    EXPECT_EQ(OnDisk()->GetString("FUELTIMEKEY"), std::to_string(now));

    // At 499 one step fills the tank and the timer goes; at 500 nothing more comes.
    f->SetFuel(499);
    Advance(600, f);
    EXPECT_EQ(f->Fuel(), 500);
    EXPECT_FALSE(f->fuelTimerText->gameObject()->ActiveSelf());
    Advance(3600, f);
    EXPECT_EQ(f->Fuel(), 500);

    // Packs and pickups may go above it; the fill is then full, and adding never wraps.
    f->AddFuel(40);
    EXPECT_EQ(f->Fuel(), 540);
    EXPECT_FLOAT_EQ(f->fuelImg->FillAmount(), 1.0f);
    // 540 plus INT_MAX does not fit an int, so the sum stops at INT_MAX.
    f->AddFuel(INT_MAX);
    EXPECT_EQ(f->Fuel(), INT_MAX);
    EXPECT_EQ(OnDisk()->GetInt("FUELKEY"), INT_MAX);
    f->AddFuel(-INT_MAX);
    EXPECT_EQ(f->Fuel(), 0);
}

}  // namespace

#pragma once
// Fuel, the second currency: a race starts only while there is some; one unit comes back every ten
// minutes up to MAX_FUEL, also while the game is closed; packs, pickups and revives change it.
//
// The amount is stored under "FUELKEY" at every change. The time from which the current ten minutes
// count is stored under "FUELTIMEKEY" as UTC seconds since 1970 in decimal ("1766570400"), a form no
// device setting changes. At start the periods that passed while the game was closed are credited;
// a stored time that is not such a number, lies in the future (the clock went back) or cannot be
// computed with restarts the ten minutes from now and keeps the amount as it is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

namespace engine {
class KeyValueStore;
}

namespace game {

// Seconds since 1970 in UTC; tests put a clock of their own in FuelMan::clock.
using WallClock = std::function<int64_t()>;
int64_t SystemUtcSeconds();

class FuelMan : public Singleton<FuelMan> {
public:
    static constexpr std::string_view FUEL_KEY = "FUELKEY";
    static constexpr std::string_view FUEL_TIME_KEY = "FUELTIMEKEY";
    static constexpr int START_FUEL = 10;
    static constexpr int MAX_FUEL = 500;
    static constexpr int64_t newLifeInterval = 10 * 60;  // seconds

    // The wall clock used by every fuel manager (the system's UTC clock unless replaced).
    static inline WallClock clock;
    static int64_t Now();

    // Top bar elements (authored; any may be missing).
    engine::Ref<engine::ui::Text> fuelText;
    engine::Ref<engine::ui::Image> fuelImg;
    engine::Ref<engine::ui::Text> fuelTimerText;

    // Working state.
    int64_t remainingTime = newLifeInterval;  // seconds until the next unit
    int _fuel = START_FUEL;
    int64_t fuelTimeStamp = 0;  // UTC seconds from which the current ten minutes count

    // The store used (KeyValueStore::Shared() unless given); it must outlive this component.
    void UseStore(engine::KeyValueStore* store) { store_ = store; }

    int Fuel() const { return _fuel; }
    // Sets the amount (never below 0), stores it at once and refreshes the top bar; below the maximum
    // the ten minutes start again.
    void SetFuel(int value);
    // Adds (or with a negative amount takes) fuel, saturating instead of wrapping.
    void AddFuel(int amount);
    // A race may start only with fuel left.
    bool CanStartRace() const { return _fuel > 0; }
    // The time to the next unit as "m:ss" (for example "9:05"); empty at or above the maximum.
    std::string TimerText() const;
    bool TimerShown() const { return _fuel < MAX_FUEL; }

    // Reads the amount and the refill time and credits the time the game was closed (the first frame
    // does this; callers that need the amount earlier may call it, it runs once).
    void Begin();
    // One refill step at the clock's time (every frame while below the maximum).
    void Tick();

    void Start() override { Begin(); }
    void Update() override { Tick(); }

    // Reads a stored refill time; false for anything but a plain decimal number of seconds.
    static bool ParseTimeStamp(std::string_view text, int64_t& out);

private:
    engine::KeyValueStore& Store() const;
    void StoreTimeStamp();
    void Refresh();
    bool begun_ = false;
    int shownFuel_ = -1;
    int64_t shownRemaining_ = -2;
    engine::KeyValueStore* store_ = nullptr;
};

}  // namespace game

/*
 * Counts fuel that refills with the wall clock and shows it in the top bar. Begin loads the amount
 * and the time stamp, replaces unusable values and calls Tick, which turns whole elapsed intervals
 * into units. SetFuel and AddFuel change the amount directly. They share _fuel, fuelTimeStamp and
 * remainingTime, and finish in Refresh. Begin has to come before the first Tick, because the
 * initial stamp of 0 would count as all the time since 1970.
 */
#include "game/progression/FuelMan.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/Economy.h"

namespace game {

int64_t SystemUtcSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t FuelMan::Now() {
    return clock ? clock() : SystemUtcSeconds();
}

engine::KeyValueStore& FuelMan::Store() const {
    return store_ ? *store_ : engine::KeyValueStore::Shared();
}

// The largest int64_t has 19 digits, so longer text is refused at once and a 19-digit value that
// is too large fails in from_chars. Comparing the end pointer rejects trailing characters, as in
// "12a". On failure `out` keeps its old value.
bool FuelMan::ParseTimeStamp(std::string_view text, int64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0) return false;
    out = v;
    return true;
}

void FuelMan::StoreTimeStamp() {
    Store().SetString(FUEL_TIME_KEY, std::to_string(fuelTimeStamp));
}

// There is no upper clamp: a pack may lift 495 to 515, and the refill then pauses until the amount
// is below the maximum again.
void FuelMan::SetFuel(int value) {
    _fuel = std::max(0, value);
    engine::KeyValueStore& store = Store();
    store.SetInt(FUEL_KEY, _fuel);
    // Every change below the maximum starts the ten minutes again.
    if (_fuel < MAX_FUEL) {
        fuelTimeStamp = Now();
        remainingTime = newLifeInterval;
        StoreTimeStamp();
    }
    store.Save();
    Refresh();
}

// Builds on the amount in memory, so the stored one must have been loaded by Begin. Taking 5 from
// 3 gives -2, which SetFuel raises to 0.
void FuelMan::AddFuel(int amount) {
    SetFuel(economy::AddSaturating(_fuel, amount));
}

void FuelMan::Begin() {
    if (begun_) return;
    begun_ = true;
    engine::KeyValueStore& store = Store();
    const int stored = store.GetInt(FUEL_KEY, START_FUEL);
    _fuel = std::max(stored, 0);
    if (_fuel != stored)
        engine::Log::Warningf("Fuel: '", FUEL_KEY, "' holds ", stored, ", below 0; it reads as 0");
    // A fresh profile holds its fuel from the first start: the first change, often a revive in the
    // middle of a race, then updates a key the store knows rather than adding one.
    if (_fuel != stored || !store.HasKey(FUEL_KEY)) {
        store.SetInt(FUEL_KEY, _fuel);
        store.Save();
    }
    const int64_t now = Now();
    if (!store.HasKey(FUEL_TIME_KEY)) {
        fuelTimeStamp = now;
        StoreTimeStamp();
        store.Save();
    } else {
        const std::string text = store.GetString(FUEL_TIME_KEY, "");
        if (!ParseTimeStamp(text, fuelTimeStamp)) {
            engine::Log::Warningf("Fuel: '", FUEL_TIME_KEY, "' holds '", text,
                                  "', not a time in seconds; the refill counts from now");
            fuelTimeStamp = now;
            StoreTimeStamp();
            store.Save();
        }
    }
    // The periods that passed while the game was closed.
    Tick();
    Refresh();
}

void FuelMan::Tick() {
    // The stamp is left to grow old while the tank is full. SetFuel renews it when the amount
    // drops below the maximum, so time spent full is not credited.
    if (_fuel >= MAX_FUEL) {
        remainingTime = newLifeInterval;
        Refresh();
        return;
    }
    const int64_t now = Now();
    int64_t elapsed = 0;
    if (__builtin_sub_overflow(now, fuelTimeStamp, &elapsed)) {
        engine::Log::Errorf("Fuel: the time since the last refill cannot be computed (now ", now, ", last ",
                            fuelTimeStamp, "); the amount stays ", _fuel, " and the refill counts from now");
        // Any negative value leads into the restart branch below, which this case shares with a
        // clock that went back.
        elapsed = -1;
    } else if (elapsed < 0) {
        engine::Log::Warningf("Fuel: the clock went back ", -elapsed,
                              " s since the last refill; the refill counts from now");
    }
    if (elapsed < 0) {
        fuelTimeStamp = now;
        StoreTimeStamp();
        Store().Save();
        elapsed = 0;
    }
    // With 10 units and 1500 s elapsed, 2 periods raise the amount to 12 and move the stamp on by
    // 1200 s; 300 s remain elapsed, so the next unit is 300 s away.
    const int64_t periods = elapsed / newLifeInterval;
    if (periods > 0) {
        // Limited to the room left, so 5 periods at 498 credit 2. Taking the minimum in 64 bits
        // also keeps the cast to int in range after a very long absence.
        const int64_t credit = std::min<int64_t>(periods, MAX_FUEL - _fuel);
        _fuel += static_cast<int>(credit);
        // At the maximum the wait ends; below it, the part of a period already gone still counts.
        fuelTimeStamp = _fuel >= MAX_FUEL ? now : fuelTimeStamp + periods * newLifeInterval;
        engine::KeyValueStore& store = Store();
        store.SetInt(FUEL_KEY, _fuel);
        StoreTimeStamp();
        store.Save();
        elapsed = now - fuelTimeStamp;
    }
    remainingTime = _fuel >= MAX_FUEL ? newLifeInterval : newLifeInterval - elapsed;
    Refresh();
}

// Seconds below 10 get a leading zero: 65 s becomes "1:05".
std::string FuelMan::TimerText() const {
    if (!TimerShown()) return {};
    const int64_t left = std::clamp<int64_t>(remainingTime, 0, newLifeInterval);
    const int64_t minutes = left / 60, seconds = left % 60;
    std::string text = std::to_string(minutes) + ":";
    if (seconds < 10) text += '0';
    return text + std::to_string(seconds);
}

void FuelMan::Refresh() {
    // Labels change only when what they show does (no text is built in a frame that changes nothing).
    const int64_t shownRemaining = TimerShown() ? std::clamp<int64_t>(remainingTime, 0, newLifeInterval) : -1;
    if (_fuel == shownFuel_ && shownRemaining == shownRemaining_) return;
    shownFuel_ = _fuel;
    shownRemaining_ = shownRemaining;
    if (fuelText) fuelText->SetText(std::to_string(_fuel));
    // The bar is full at MAX_FUEL: 250 fills half, and amounts above 500 stay at 1.
    if (fuelImg) fuelImg->SetFillAmount(std::min(1.0f, static_cast<float>(_fuel) / MAX_FUEL));
    if (fuelTimerText) {
        fuelTimerText->gameObject()->SetActive(TimerShown());
        if (TimerShown()) fuelTimerText->SetText(TimerText());
    }
}

}  // namespace game

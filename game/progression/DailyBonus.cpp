/*
 * Works out whether a daily payout is due, which streak day it falls on and how much it pays.
 * LastDate reads the stored date for both IsAvailable and CurrDayIndx, which compare it with
 * Today(). DailyItemClicked asks both, gets the amount from Prize, and then replaces the stored
 * date and day along with paying the coins. The object holds only a profile pointer, so each query
 * reads the store afresh.
 */
#include "game/progression/DailyBonus.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/ProgressionHooks.h"
#include "game/track/GameSetup.h"

namespace game {

// At 82800 s (23:00 UTC on day 0) with an offset of +7200 s the sum is 90000, which gives day 1.
// If the local time cannot be had, the UTC day is used.
int64_t LocalCalendarDay() {
    const std::time_t now = static_cast<std::time_t>(FuelMan::Now());
    std::tm local{};
    if (!localtime_r(&now, &local)) return now / 86400;
    // The local offset from UTC turns the instant into the local day.
    return (static_cast<int64_t>(now) + local.tm_gmtoff) / 86400;
}

int64_t DailyBonus::Today() {
    return today ? today() : LocalCalendarDay();
}

PlayerDataPersistant& DailyBonus::Profile() const {
    return profile_ ? *profile_ : PlayerDataPersistant::Instance();
}

// A missing key is the normal first-time case and stays silent; unreadable text is logged. Callers
// treat both as never collected.
bool DailyBonus::LastDate(int64_t& date) const {
    engine::KeyValueStore& store = Profile().Store();
    if (!store.HasKey(kDateKey)) return false;
    const std::string text = store.GetString(kDateKey, "");
    if (FuelMan::ParseTimeStamp(text, date)) return true;
    engine::Log::Warningf("Daily bonus: '", kDateKey, "' holds '", text,
                          "', not a day number; the streak starts again at day 1");
    return false;
}

bool DailyBonus::IsAvailable() const {
    int64_t date = 0;
    if (!LastDate(date)) return true;
    return Today() > date;
}

int DailyBonus::CurrDayIndx() const {
    int64_t date = 0;
    // Without a usable date the stored day is ignored, even if its key exists.
    if (!LastDate(date)) return 0;
    const int day = Profile().Store().GetInt(kDayKey, 0);
    if (day < 0 || day >= kStreakDays) {
        engine::Log::Warningf("Daily bonus: '", kDayKey, "' holds ", day, ", outside 0..", kStreakDays - 1,
                              "; the streak starts again at day 1");
        return 0;
    }
    const int64_t now = Today();
    if (now == date) return day;                          // collected today: today's day
    // The remainder wraps the streak: after day index 6, (6 + 1) % 7 gives 0.
    if (now == date + 1) return (day + 1) % kStreakDays;  // the next day of the streak
    return 0;                                             // a missed day (or a clock gone back)
}

int DailyBonus::Prize(int index) {
    const GameSetup* setup = GameSetup::Instance();
    if (!setup || setup->dailyRewardPrices.empty()) {
        engine::Log::Warning("Daily bonus: the configuration lists no daily prices; the bonus pays 0");
        return 0;
    }
    const auto& prices = setup->dailyRewardPrices;
    if (index >= 0 && static_cast<size_t>(index) < prices.size()) return prices[static_cast<size_t>(index)];
    engine::Log::Warningf("Daily bonus: the configuration lists ", prices.size(),
                          " daily prices, none for day ", index + 1, "; the last one is paid");
    // With five prices listed, indexes 5 and 6 both pay the fifth.
    return prices.back();
}

int DailyBonus::DailyItemClicked() {
    if (!IsAvailable()) return 0;
    // Must be read before the new date is stored. With index 2 collected yesterday this gives 3,
    // but once today's date is in the store it would return the old 2.
    const int day = CurrDayIndx();
    // A negative configured price pays 0 rather than taking coins, and the day still counts as
    // collected.
    const int coins = std::max(Prize(day), 0);
    PlayerDataPersistant& profile = Profile();
    {
        PlayerDataPersistant::SaveScope scope(profile);
        engine::KeyValueStore& store = profile.Store();
        store.SetString(kDateKey, std::to_string(Today()));
        store.SetInt(kDayKey, day);
        profile.AddCoins(coins);
    }
    profile.Flush();
    hooks::RefreshTopBar();
    engine::Log::Infof("Daily bonus: day ", day + 1, " pays ", coins, " coins");
    return coins;
}

}  // namespace game

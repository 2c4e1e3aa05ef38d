#pragma once
// The daily bonus: once per calendar day the map opens the bonus page, which pays the coins of the
// current day of the streak. Collecting on consecutive days walks through days 1 to 7; a missed day,
// or the day after the seventh, starts again at day 1. The prizes are the configuration's
// dailyRewardPrices, one per day.
//
// Kept in the store under keys of our own: "daily_bonus_date" (the calendar day of the last collect,
// as days since 1970 in local time) and "daily_bonus_day" (the day of the streak collected then, 0..6).
// Collecting pays and stores both in one commit, on disk before the page closes, and refreshes the top
// bar. A clock that went back (a stored date after today) opens no page until the date is passed.
#include <cstdint>
#include <functional>
#include <string_view>

namespace game {

class PlayerDataPersistant;

// The local calendar day as days since 1970; tests put their own in DailyBonus::today.
using DayClock = std::function<int64_t()>;
int64_t LocalCalendarDay();

class DailyBonus {
public:
    static constexpr int kStreakDays = 7;
    static constexpr std::string_view kDateKey = "daily_bonus_date";
    static constexpr std::string_view kDayKey = "daily_bonus_day";

    // The calendar used by every daily bonus (the device's local day unless replaced).
    static inline DayClock today;
    static int64_t Today();

    // Uses the profile's store and pays into it (PlayerDataPersistant::Instance() unless given).
    explicit DailyBonus(PlayerDataPersistant* profile = nullptr) : profile_(profile) {}

    // Whether the bonus page should open now: nothing has been collected today.
    bool IsAvailable() const;
    // The day of the streak (0-based) that collecting today pays.
    int CurrDayIndx() const;
    // The coins of day `index` (the last listed price for a day the configuration does not list).
    static int Prize(int index);

    // Pays today's coins, stores the day and refreshes the top bar; 0 (nothing paid) when today's
    // bonus has already been collected.
    int DailyItemClicked();

private:
    PlayerDataPersistant& Profile() const;
    // The stored date of the last collect; false when none (or no sound one) is stored.
    bool LastDate(int64_t& date) const;
    PlayerDataPersistant* profile_ = nullptr;
};

}  // namespace game

/*
 * Builds the table of level prizes and pays it into the profile. BuildList makes the rows without
 * touching stored data, and both users go through it: FillData with this object's own car table
 * and base amounts, and PayReachedRanks with the default ones, so changing the object's values
 * changes rankItems but not what is paid. PayReachedRanks walks from the stored paid level up to
 * the player's level and hands each row to PayPrize, which chooses where the prize goes.
 */
#include "game/progression/RankMan.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/Economy.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/ProgressionHooks.h"
#include "game/track/GameSetup.h"

namespace game {

std::map<int, int> RankMan::DefaultCarRanks() {
    return {{7, 3}, {11, 4}, {15, 5}, {17, 6}, {23, 7}};
}

// Each level takes the first match: world, then car, then an amount that grows with i. With bases
// of 20 fuel and 200 coins and no world or car in the way, level 2 (i = 1) gives 200 + 100 = 300
// coins and level 3 (i = 2) gives 20 + 20 = 40 fuel.
std::vector<RankPrize> RankMan::BuildList(const GameSetup* setup, const std::map<int, int>& carRanks,
                                          int fuel, int coin) {
    std::vector<RankPrize> rows;
    rows.reserve(TOTAL_PRIZE_ITEM);
    for (int i = 0; i < TOTAL_PRIZE_ITEM; ++i) {
        RankPrize row;
        row.rankNo = i + 1;
        bool found = false;
        if (setup) {
            // When two worlds name the same level, the one with the lower index takes the row.
            for (size_t w = 1; w < setup->worldInfo.size() && !found; ++w) {
                if (setup->worldInfo[w].xpNeededToUnlock != row.rankNo) continue;
                row.description = setup->worldInfo[w].worldName + " will unlock";
                row.prizeType = PrizeType::WorldUnlock;
                row.value = static_cast<int>(w);
                found = true;
            }
        }
        if (!found) {
            if (auto car = carRanks.find(row.rankNo); car != carRanks.end()) {
                row.description = "Car " + std::to_string(car->second) + " will unlock";
                row.prizeType = PrizeType::CarUnlock;
                // i is the level minus one, so an odd i is an even level.
                row.value = car->second;
            } else if (i % 2 == 1) {
                row.value = coin + 100 * i;
                row.description = "You'll Get " + std::to_string(row.value) + " Coins";
                row.prizeType = PrizeType::Coin;
            } else {
                row.value = fuel + 10 * i;
                row.description = "You'll Get " + std::to_string(row.value) + " Fuel";
                row.prizeType = PrizeType::Fuel;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void RankMan::Start() {
    // Overwrites the five default levels in CarUnlockData; entries for other levels stay.
    for (const auto& [rank, car] : DefaultCarRanks()) CarUnlockData[rank] = car;
    FillData();
}

void RankMan::FillData() {
    rankItems = BuildList(GameSetup::Instance(), CarUnlockData, baseFuel, baseCoin);
}

void RankMan::PayPrize(PlayerDataPersistant& profile, const RankPrize& prize) {
    switch (prize.prizeType) {
        case PrizeType::Coin:
            profile.AddCoins(prize.value);
            break;
        case PrizeType::Fuel:
            if (FuelMan* fuel = FuelMan::ExistingInstance()) {
                fuel->AddFuel(prize.value);
            } else {
                // No fuel manager yet: the amount it will read at its first frame.
                engine::KeyValueStore& store = profile.Store();
                // A missing key reads as the starting fuel, so the prize comes on top of that
                // amount, and a negative stored value counts as 0.
                const int now = std::max(store.GetInt(FuelMan::FUEL_KEY, FuelMan::START_FUEL), 0);
                store.SetInt(FuelMan::FUEL_KEY, economy::AddSaturating(now, prize.value));
            }
            break;
        case PrizeType::CarUnlock: {
            const CarId id = static_cast<CarId>(prize.value);
            // The number is checked before GetPlayerData is asked for the car.
            if (prize.value < 1 || prize.value >= PlayerDataPersistant::availableCarsNumber ||
                !profile.CarList().count(id)) {
                engine::Log::Warningf("Ranks: level ", prize.rankNo, " unlocks car ", prize.value,
                                      ", which the profile does not hold; nothing is unlocked");
                break;
            }
            profile.GetPlayerData(id).BuyCar();
            break;
        }
        case PrizeType::WorldUnlock:
            profile.UnlockWorld(prize.value);
            break;
    }
    engine::Log::Infof("Ranks: level ", prize.rankNo, " pays: ", prize.description);
}

int RankMan::PayReachedRanks(PlayerDataPersistant& profile) {
    engine::KeyValueStore& store = profile.Store();
    int paid = store.GetInt(kPaidKey, profile.startPlayerLevel);
    if (paid < profile.startPlayerLevel) {
        // Not a level: paying from the start again could pay twice, so nothing before today's level is.
        engine::Log::Warningf("Ranks: '", kPaidKey, "' holds ", paid, ", below the first level; it reads as ",
                              profile.Rank(), " (the prizes up to the current level count as paid)");
        paid = profile.Rank();
        store.SetInt(kPaidKey, paid);
        store.Save();
    }
    // Levels past the table bring nothing: level 30 is treated as 25.
    const int upTo = std::min(profile.Rank(), TOTAL_PRIZE_ITEM);
    if (paid >= upTo) return 0;
    const std::vector<RankPrize> rows = BuildList(GameSetup::Instance(), DefaultCarRanks(), 20, 200);
    int count = 0;
    // Row index is level minus one. With 5 stored and the player at 7, rows 5 and 6 are paid; the
    // lower bound of 1 keeps the index from going negative.
    for (int rank = std::max(paid + 1, 1); rank <= upTo; ++rank) {
        // The level is marked paid in the commit that pays it.
        PlayerDataPersistant::SaveScope scope(profile);
        store.SetInt(kPaidKey, rank);
        PayPrize(profile, rows[static_cast<size_t>(rank - 1)]);
        ++count;
    }
    profile.Flush();
    hooks::RefreshTopBar();
    return count;
}

}  // namespace game

#pragma once
// The rank list: what each of the first 25 player levels brings (a world that unlocks at that level,
// a car, or coins or fuel), and paying it. Reaching a level pays its prize once: the highest level
// already paid is ours in the store ("rank_prize_paid", default the first level, which brings
// nothing since every player starts there), written in the same commit as the prize.
//
// The prizes: a world whose xpNeededToUnlock is the level (worlds from index 1; world 0 is always
// open), else a car of the car ranks, else coins on even levels and fuel on odd ones.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class GameSetup;
class PlayerDataPersistant;

enum class PrizeType { Fuel = 0, Coin = 1, WorldUnlock = 2, CarUnlock = 3 };

// One row of the list.
struct RankPrize {
    int rankNo = 0;
    std::string description;
    PrizeType prizeType = PrizeType::Fuel;
    // Coins or fuel paid, the car number, or the world index.
    int value = 0;
};

class RankMan : public engine::Behaviour {
public:
    static constexpr int TOTAL_PRIZE_ITEM = 25;
    static constexpr std::string_view kPaidKey = "rank_prize_paid";

    // Authored values (construction defaults).
    std::map<int, int> CarUnlockData;  // rank -> car number (filled with the car ranks on the first frame)
    int baseFuel = 20;
    int baseCoin = 200;

    // Working state: the rows built by FillData.
    std::vector<RankPrize> rankItems;

    void Start() override;
    // Rebuilds the 25 rows from the world configuration.
    void FillData();

    // The car ranks: 7 -> car 3, 11 -> 4, 15 -> 5, 17 -> 6, 23 -> 7.
    static std::map<int, int> DefaultCarRanks();
    // The 25 rows for a configuration (null: no worlds) and a car table.
    static std::vector<RankPrize> BuildList(const GameSetup* setup, const std::map<int, int>& carRanks,
                                            int baseFuel, int baseCoin);

    // Pays, once each, the prizes of every level above the last one paid up to the player's level
    // (with the default tables); returns how many were paid. The profile calls it on a level-up.
    static int PayReachedRanks(PlayerDataPersistant& profile);
    // Pays one row's prize into the profile (the caller commits).
    static void PayPrize(PlayerDataPersistant& profile, const RankPrize& prize);
};

}  // namespace game

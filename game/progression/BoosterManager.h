#pragma once
// The boosters of the pre-race page: five head starts (nitro, shield, magnet, double coins, double
// experience), each with its price in coins from the configuration. A booster is bought for the next
// race only: buying marks it equipped, and the race's ready-go sequence uses every equipped booster
// (ActivateEquippedBoosters) and clears it.
//
// The equipped flags are ours in the store ("booster_<type>_equipped", 0/1) and go to disk in the
// same commit as the coins that paid for them, so a booster paid for is never lost to a restart of the
// game, and is never paid for twice.
#include <array>
#include <string>
#include <string_view>

#include "game/core/Singleton.h"
#include "game/track/RaceHub.h"

namespace game {

class PlayerDataPersistant;

class BoosterManager : public Singleton<BoosterManager> {
public:
    static constexpr int kBoosterCount = 5;
    static constexpr std::string_view kNotEnoughCoins = "Not enough coins!";

    // One booster row.
    struct Booster {
        BoosterType type = BoosterType::Nitro;
        int price = 0;
        bool equipped = false;
    };

    enum class BuyResult { Equipped, AlreadyEquipped, NotEnoughCoins, UnknownBooster };

    // Working state: the rows in type order.
    std::array<Booster, kBoosterCount> boosters{};

    // The profile paid from (PlayerDataPersistant::Instance() unless given); it must outlive its use.
    void UseProfile(PlayerDataPersistant* profile) { profile_ = profile; }

    void Start() override {
        if (!loaded_) Load();
    }
    // Prices from the configuration's boostersPrices and the equipped flags from the store (the first
    // frame does this, or the first use before it).
    void Load();

    static bool IsValid(int type) { return type >= 0 && type < kBoosterCount; }
    // The store key of a booster's equipped flag.
    static std::string EquippedKey(BoosterType type);
    // Title and description of a booster; empty for a value outside the five.
    static std::string_view Title(int type);
    static std::string_view Description(int type);

    int Price(BoosterType type);
    bool IsEquipped(BoosterType type);

    // Spends the price when the player can pay it (true), else changes nothing (false).
    bool BuyBoosterIfCan(BoosterType type);
    // What a booster row's button does: buys the booster and marks it equipped for the next race, in
    // one commit. A booster already equipped is not paid for again.
    BuyResult BuyAndEquip(BoosterType type);
    // The text a page shows for a refused purchase (empty when it went through).
    static std::string_view Message(BuyResult result);

    // At the ready-go of a race: each equipped booster, in row order, is logged, recorded in the run's
    // parameters and broadcast as "OnEquipBooster" (its type) to the level, then cleared and stored.
    // Returns how many were used.
    int ActivateEquippedBoosters();

private:
    PlayerDataPersistant& Profile() const;
    bool loaded_ = false;
    PlayerDataPersistant* profile_ = nullptr;
};

}  // namespace game

#pragma once
// The player's profile: coin balance, level and experience, the ownership and stat levels of every
// car, and which worlds are locked. One process-wide plain object (not a component), loaded from and
// written to the engine's key-value store under the keys below.
//
// Keys (integers unless said): "coins", "pl" (level), "pep" (experience inside the level),
// "alt_backwash" (0/1), per car "Car_<n>_acc", "Car_<n>_mspeed", "Car_<n>_res", "Car_<n>_tspeed",
// "Car_<n>_owned" (0/1) for n = 1..9, and per world "lot_<i>_locked" (0/1).
//
// Nothing the player has been told about is lost: every change to the economy (coins, experience, a
// purchase, an unlock) is handed to the store before the call returns. The store commits on its own
// thread in the order the saves were made, so a save never stalls a frame; a change is acknowledged
// once its commit has completed. Where the game must know a change is on disk before it goes on (a
// purchase, leaving the game), it calls Flush(). Several changes that belong together (spending coins
// and granting what they bought) go in one commit inside a SaveScope.
//
// Values read back are kept in their range: a level outside 0..10, an owned or locked flag other than
// 0/1, a negative balance or a key naming a car that does not exist is read as the nearest sound value
// (or ignored) with one warning naming the key.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/track/RaceHub.h"

namespace engine {
class KeyValueStore;
}

namespace game {

class PlayerDataPersistant {
public:
    // The per-car record.
    class PlayerData {
    public:
        CarId carId = CarId::None;
        int acceleration = 0;  // levels, 0..10
        int maxSpeed = 0;
        int resistance = 0;
        int nitroSpeed = 0;
        bool owned = false;
        int cost = 0;  // price in coins, from the garage tables (never stored)

        PlayerData() = default;
        PlayerData(CarId carId, int acceleration, int maxSpeed, int resistance, int nitroSpeed, bool owned,
                   int cost);
        // The garage's defaults of a car (no id, not owned).
        PlayerData(int acceleration, int maxSpeed, int resistance, int nitroSpeed, int cost);

        // Marks the car owned and stores the cars and the profile (SaveCars(), then Save()), waiting
        // until the commit is on disk.
        void BuyCar();
        // 1: maxSpeed, 2: resistance, 3: nitroSpeed, any other index: acceleration.
        int GetStatAmountByIndex(int i) const;

    private:
        friend class PlayerDataPersistant;
        PlayerDataPersistant* profile_ = nullptr;
    };

    // Keys of the profile.
    static constexpr std::string_view kCoinsKey = "coins";
    static constexpr std::string_view kLevelKey = "pl";
    static constexpr std::string_view kExperienceKey = "pep";
    static constexpr std::string_view kAltBackwashKey = "alt_backwash";
    // "Car_3" + "_acc" and so on; the car's enumeration name is the prefix.
    static std::string CarKey(CarId id, std::string_view suffix);
    // "lot_" + index + "_locked".
    static std::string WorldLockKey(int worldIndex);
    static const char* CarIdName(CarId id);

    // The profile cars run from Car_1 to availableCarsNumber - 1.
    static constexpr int availableCarsNumber = 10;

    // The single profile, made on first use. It reads and writes KeyValueStore::Shared() unless a
    // store was given with UseStore.
    static PlayerDataPersistant& Instance();
    // The single profile if it has been made, else null.
    static PlayerDataPersistant* ExistingInstance();
    // Drops the single profile (tests, a new engine): the next Instance() makes a fresh one.
    static void ResetInstance();

    PlayerDataPersistant() = default;
    PlayerDataPersistant(const PlayerDataPersistant&) = delete;
    PlayerDataPersistant& operator=(const PlayerDataPersistant&) = delete;

    // The store this profile uses; null goes back to the shared one. The store must outlive its use.
    void UseStore(engine::KeyValueStore* store) { store_ = store; }
    engine::KeyValueStore& Store() const;

    // ---- fields (construction defaults) ----
    bool altBackwashActive = true;
    std::map<CarId, PlayerData> playerDataList;
    int startPlayerLevel = 1;
    int playerRank = 1;
    int playerXP = 0;
    int nextLevelXpThreshold = 0;
    int coins = 1000;
    std::vector<bool> worldLockStatus;
    int firstXPThreshold = 5000;
    int baseXPThreshold = 10000;
    int deltaXPThreshold = 2000;
    int _bestMeters = 0;

    // ---- properties ----
    std::map<CarId, PlayerData>& CarList() { return playerDataList; }
    int Rank() const { return playerRank; }
    void SetRank(int rank);  // stored at once
    int XP() const { return playerXP; }
    void SetXP(int xp);  // stored at once
    int NextXPLevelThreshold() const { return nextLevelXpThreshold; }
    int Coins() const { return coins; }
    // Sets the balance (never below 0) and stores it at once.
    void SetCoins(int value);
    int BestMeters() const { return _bestMeters; }
    void SetBestMeters(int meters) { _bestMeters = meters; }
    // The fill of the experience bar: playerXP / nextLevelXpThreshold (0 before the first Load).
    float CurrentXPPerc() const;

    // ---- experience ----
    // firstXPThreshold at startPlayerLevel, else baseXPThreshold + deltaXPThreshold * (level - start - 1).
    int GetExperienceThresholdByLevel(int level) const;
    void SetNextLevelExperienceThreshold();
    // Adds experience (at most one level up per call, the surplus is kept) and stores it; a new level
    // pays its prize of the rank list (RankMan) in the same commit.
    void UpdateExperiencePoints(int points);

    // ---- worlds ----
    // True for a locked world; an index outside the array reads as locked.
    bool IsWorldLocked(int index) const;
    bool IsWorldLockedByEnv(int env) const { return IsWorldLocked(env); }
    // Unlocks the world and stores the locks at once.
    void UnlockWorld(int index);
    // Spends `price` and unlocks the world in one commit, on disk when it returns; false (nothing
    // changes) when not affordable.
    bool BuyWorld(int index, int price);

    // ---- cars ----
    // The record of Car_1 .. Car_9 (all present once loaded). Any other id is a programming error: it
    // is logged and a record with the garage's first car values is returned.
    PlayerData& GetPlayerData(CarId carId);

    // ---- coins ----
    bool CanAfford(float cost) const { return static_cast<float>(coins) >= cost; }
    // Spends coins and stores the balance at once (callers ask CanAfford first).
    void BuyItem(int cost);
    // Adds coins (saturating at the largest int instead of wrapping) and stores them at once.
    void AddCoins(int amount);
    // The end of a run: experience = distance / 100 (integer division), plus the coins collected,
    // stored in one commit.
    void CreditRun(int interfaceDistance, int coinsCollected);

    // ---- loading and saving ----
    // Reads the whole profile (cars already in the map keep their values) and ends with Save().
    void Load();
    // Load() has run at least once.
    bool IsLoaded() const { return loaded_; }
    // Writes "alt_backwash", "coins", "pl", "pep" and hands them to the store's writer.
    void Save();
    // Writes every car and every world lock; the next Save() commits them.
    void SaveCars();
    // Waits until every save made so far has been committed. False when the store could not write
    // them (they are kept and tried again at the next save).
    bool Flush();
    // The application went to the background (cars and worlds, then the scalars, then a flush) or
    // came back (Load()).
    void OnApplicationPause(bool paused);

    // Groups changes into one commit: saves made while a scope is open are held and made once, as
    // SaveCars() then Save(), when the outermost scope closes.
    class SaveScope {
    public:
        explicit SaveScope(PlayerDataPersistant& profile);
        ~SaveScope();
        SaveScope(const SaveScope&) = delete;
        SaveScope& operator=(const SaveScope&) = delete;

    private:
        PlayerDataPersistant& profile_;
    };

private:
    int ReadClamped(const std::string& key, int def, int lo, int hi);
    void ReadCar(CarId id);
    void ReadWorlds();
    void WarnUnknownCarKeys();
    // Save() now, or at the end of the open scope.
    // With `durable`, waits until the commit is on disk (purchases).
    void Commit(bool cars, bool durable = false);

    engine::KeyValueStore* store_ = nullptr;
    std::set<std::string> warnedKeys_;  // unknown car keys already reported
    bool loaded_ = false;
    int scopeDepth_ = 0;
    bool scopeSave_ = false;
    bool scopeCars_ = false;
    bool scopeDurable_ = false;
};

using PlayerData = PlayerDataPersistant::PlayerData;

}  // namespace game

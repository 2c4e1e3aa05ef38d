/*
 * Keeps the player's progress in memory and mirrors it to a key-value store. Load fills the
 * fields, passing each stored number through ReadClamped, and builds one record per car with a
 * pointer back to this profile. Methods that change the economy alter the fields first and then
 * call Commit, which writes at once or, while a SaveScope is open, only notes what has to be
 * written until the outermost scope closes. Load has to run before cars and worlds can be used:
 * until then the car map and the lock list are empty, and a pause writes nothing.
 */
#include "game/progression/PlayerDataPersistant.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/Economy.h"
#include "game/progression/GarageTables.h"
#include "game/progression/RankMan.h"
#include "game/track/GameSetup.h"

namespace game {

namespace {

// These have to match the suffixes used in ReadCar and SaveCars. A suffix added there but not here
// would have its keys reported by WarnUnknownCarKeys.
constexpr std::string_view kCarSuffixes[] = {"_acc", "_mspeed", "_res", "_tspeed", "_owned"};

std::unique_ptr<PlayerDataPersistant>& Single() {
    static std::unique_ptr<PlayerDataPersistant> instance;
    return instance;
}

}  // namespace

// Reads an integer key and keeps it in [lo, hi], warning (once per key) when it was not.
int PlayerDataPersistant::ReadClamped(const std::string& key, int def, int lo, int hi) {
    engine::KeyValueStore& store = Store();
    // The same key is read with two different defaults. A real number comes back the same both
    // times; if the results differ, the store handed back the defaults, so the text is not a
    // number.
    if (store.HasKey(key) && store.GetInt(key, INT_MIN) != store.GetInt(key, INT_MAX)) {
        // Not a number: the default takes its place, and the text is kept beside it rather than lost.
        const std::string text = store.GetString(key);
        const std::string aside = "unread." + key;
        // The copy has to be made here because Load ends by writing the scalars: with "coins"
        // holding "abc", the balance reads as 1000 and that number then replaces the text. The
        // "unread." prefix also keeps the copy out of the "Car_" search in WarnUnknownCarKeys.
        store.SetString(aside, text);
        if (warnedKeys_.insert(key).second)
            engine::Log::Warningf("Profile: '", key, "' holds '", text, "', not a whole number; it reads as ",
                                  def, " (the text is kept under '", aside, "')");
    }
    const int stored = store.GetInt(key, def);
    const int value = std::clamp(stored, lo, hi);
    // The set is shared with the not-a-number warning above, so a key gets one warning per profile
    // object, even though Load runs again on each resume.
    if (value != stored && warnedKeys_.insert(key).second)
        engine::Log::Warningf("Profile: '", key, "' holds ", stored, ", outside ", lo, "..", hi,
                              "; it reads as ", value);
    return value;
}

// ---- PlayerData -----------------------------------------------------------------------------------

PlayerDataPersistant::PlayerData::PlayerData(CarId id, int acc, int speed, int res, int nitro, bool isOwned,
                                             int price)
    : carId(id),
      acceleration(acc),
      maxSpeed(speed),
      resistance(res),
      nitroSpeed(nitro),
      owned(isOwned),
      cost(price) {}

PlayerDataPersistant::PlayerData::PlayerData(int acc, int speed, int res, int nitro, int price)
    : acceleration(acc), maxSpeed(speed), resistance(res), nitroSpeed(nitro), cost(price) {}

void PlayerDataPersistant::PlayerData::BuyCar() {
    owned = true;
    // ReadCar sets profile_, so a car from the map saves into the profile that owns it; a record
    // built elsewhere falls back to the single instance. No coins are taken here. Inside an open
    // SaveScope the commit, and the wait for it, move to the end of that scope.
    PlayerDataPersistant& profile = profile_ ? *profile_ : PlayerDataPersistant::Instance();
    // A purchase is on disk before the garage shows the car as bought.
    profile.Commit(true, true);
}

int PlayerDataPersistant::PlayerData::GetStatAmountByIndex(int i) const {
    switch (i) {
        case 1:
            return maxSpeed;
        case 2:
            return resistance;
        case 3:
            return nitroSpeed;
        default:
            return acceleration;
    }
}

// ---- keys and the single instance ----------------------------------------------------------------

const char* PlayerDataPersistant::CarIdName(CarId id) {
    // The position in the table is the numeric value of the CarId, and the loops over car numbers
    // rely on that. The names are also the prefixes of stored keys, so renaming one would cut
    // existing saves off from their car.
    static const char* const names[] = {"None",  "Car_1", "Car_2", "Car_3", "Car_4",
                                        "Car_5", "Car_6", "Car_7", "Car_8", "Car_9"};
    const int i = static_cast<int>(id);
    return i >= 0 && i < 10 ? names[i] : "None";
}

std::string PlayerDataPersistant::CarKey(CarId id, std::string_view suffix) {
    std::string key = CarIdName(id);
    key += suffix;
    return key;
}

std::string PlayerDataPersistant::WorldLockKey(int worldIndex) {
    return "lot_" + std::to_string(worldIndex) + "_locked";
}

PlayerDataPersistant& PlayerDataPersistant::Instance() {
    auto& single = Single();
    if (!single) {
        // The flag outlives the instance. Without it, each profile made after a ResetInstance
        // would register another hook.
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            // A new engine (a test, a restart of the game) starts from the profile on disk again.
            engine::Engine::AddResetHook([] { ResetInstance(); });
        }
        single = std::make_unique<PlayerDataPersistant>();
    }
    return *single;
}

PlayerDataPersistant* PlayerDataPersistant::ExistingInstance() {
    return Single().get();
}

void PlayerDataPersistant::ResetInstance() {
    Single().reset();
}

engine::KeyValueStore& PlayerDataPersistant::Store() const {
    return store_ ? *store_ : engine::KeyValueStore::Shared();
}

// ---- properties -----------------------------------------------------------------------------------

void PlayerDataPersistant::SetRank(int rank) {
    // The threshold depends on the rank, so it is recomputed with it. Experience is left alone and
    // no rank prize is paid here; that happens in UpdateExperiencePoints.
    playerRank = std::max(rank, startPlayerLevel);
    SetNextLevelExperienceThreshold();
    Commit(false);
}

void PlayerDataPersistant::SetXP(int xp) {
    // No level up is checked here. Experience set at or above the threshold stays there until the
    // next UpdateExperiencePoints.
    playerXP = std::max(xp, 0);
    Commit(false);
}

void PlayerDataPersistant::SetCoins(int value) {
    coins = std::max(value, 0);
    Commit(false);
}

float PlayerDataPersistant::CurrentXPPerc() const {
    // The threshold is 0 until Load or SetRank computes it, and this guards the division. The
    // result is not capped at 1, because experience may stand above the threshold after a large
    // gain.
    if (nextLevelXpThreshold <= 0) return 0.0f;
    return static_cast<float>(playerXP) / static_cast<float>(nextLevelXpThreshold);
}

// ---- experience -----------------------------------------------------------------------------------

int PlayerDataPersistant::GetExperienceThresholdByLevel(int level) const {
    if (level == startPlayerLevel) return firstXPThreshold;
    // With the default fields, level 1 needs 5000, level 2 needs 10000 + 2000 * 0 = 10000, and
    // level 3 needs 12000. The sum is done in 64 bits so that a very high level is cut to INT_MAX
    // instead of overflowing, and the lower bound of 1 keeps it positive.
    const long long t = static_cast<long long>(baseXPThreshold) +
                        static_cast<long long>(deltaXPThreshold) * (level - startPlayerLevel - 1);
    return static_cast<int>(std::clamp<long long>(t, 1, INT_MAX));
}

void PlayerDataPersistant::SetNextLevelExperienceThreshold() {
    nextLevelXpThreshold = GetExperienceThresholdByLevel(playerRank);
}

void PlayerDataPersistant::UpdateExperiencePoints(int points) {
    // A new level's prize goes in the same commit as the experience.
    SaveScope scope(*this);
    playerXP = economy::AddSaturating(playerXP, points);
    // At level 1 with 4800 points, a gain of 700 makes 5500; that passes 5000, so the level
    // becomes 2, 500 points remain and the next threshold is 10000. The old threshold must be
    // subtracted before the new one is computed. RankMan comes last so that it sees the new level.
    if (playerXP >= nextLevelXpThreshold) {
        const int old = nextLevelXpThreshold;
        playerRank = economy::AddSaturating(playerRank, 1);
        playerXP -= old;
        SetNextLevelExperienceThreshold();
        RankMan::PayReachedRanks(*this);
    }
    Commit(false);
}

// ---- worlds ---------------------------------------------------------------------------------------

bool PlayerDataPersistant::IsWorldLocked(int index) const {
    // Before ReadWorlds has run the list is empty, so every index reads as locked.
    if (index < 0 || static_cast<size_t>(index) >= worldLockStatus.size()) return true;
    return worldLockStatus[static_cast<size_t>(index)];
}

void PlayerDataPersistant::UnlockWorld(int index) {
    if (index < 0 || static_cast<size_t>(index) >= worldLockStatus.size()) {
        engine::Log::Errorf("Profile: UnlockWorld(", index, ") names no world (there are ",
                            worldLockStatus.size(), ")");
        return;
    }
    if (!worldLockStatus[static_cast<size_t>(index)]) return;
    worldLockStatus[static_cast<size_t>(index)] = false;
    // World locks are written by SaveCars, hence the true for cars.
    Commit(true);
}

bool PlayerDataPersistant::BuyWorld(int index, int price) {
    if (index < 0 || static_cast<size_t>(index) >= worldLockStatus.size() ||
        !CanAfford(static_cast<float>(price)))
        return false;
    SaveScope scope(*this);
    // BuyItem and UnlockWorld each call Commit, but the scope holds both, so a save cannot contain
    // the payment without the unlock. The write and the wait happen in the scope's destructor,
    // before the caller gets control back, unless an outer scope is still open.
    BuyItem(price);
    UnlockWorld(index);
    scopeDurable_ = true;  // on disk before the map shows the world as bought
    return true;
}

// ---- cars -----------------------------------------------------------------------------------------

PlayerDataPersistant::PlayerData& PlayerDataPersistant::GetPlayerData(CarId carId) {
    auto it = playerDataList.find(carId);
    if (it != playerDataList.end()) return it->second;
    engine::Log::Errorf("Profile: GetPlayerData(", CarIdName(carId),
                        ") asks for a car the profile does not hold");
    // A stand-in, never stored: the first car's garage values.
    static PlayerData standIn;
    const garage::CarDefaults& d = garage::kCars[0];
    // The record is filled again on each miss, so changes a caller made to an earlier one do not
    // linger. It is not in the map, so SaveCars does not write it.
    standIn = PlayerData(CarId::None, d.acceleration, d.maxSpeed, d.resistance, d.nitroSpeed, false, d.cost);
    return standIn;
}

// ---- coins ----------------------------------------------------------------------------------------

void PlayerDataPersistant::BuyItem(int cost) {
    // A cost above the balance leaves 0: 50 coins less 80 gives 0, not -30.
    coins = std::max(economy::AddSaturating(coins, -cost), 0);
    // The top bar reads Coins() when it refreshes.
    Commit(false);
}

void PlayerDataPersistant::AddCoins(int amount) {
    coins = std::max(economy::AddSaturating(coins, amount), 0);
    Commit(false);
}

void PlayerDataPersistant::CreditRun(int interfaceDistance, int coinsCollected) {
    SaveScope scope(*this);
    // A distance of 1250 gives 12 points; the remainder is dropped. UpdateExperiencePoints opens
    // its own scope inside this one, and only the outer one writes.
    UpdateExperiencePoints(std::max(interfaceDistance, 0) / 100);
    AddCoins(std::max(coinsCollected, 0));
}

// ---- loading and saving ---------------------------------------------------------------------------

void PlayerDataPersistant::ReadCar(CarId id) {
    const garage::CarDefaults* d = garage::ForCar(id);
    if (!d) return;
    const int lo = 0, hi = garage::kMaxStatLevel;
    const int acc = ReadClamped(CarKey(id, "_acc"), d->acceleration, lo, hi);
    const int speed = ReadClamped(CarKey(id, "_mspeed"), d->maxSpeed, lo, hi);
    const int res = ReadClamped(CarKey(id, "_res"), d->resistance, lo, hi);
    const int nitro = ReadClamped(CarKey(id, "_tspeed"), d->nitroSpeed, lo, hi);
    const bool owned = ReadClamped(CarKey(id, "_owned"), 0, 0, 1) == 1;
    // Cars already in memory keep their values (a resume does not undo what this session did).
    if (playerDataList.count(id)) return;
    PlayerData data(id, acc, speed, res, nitro, owned, d->cost);
    // This lets BuyCar save into this profile. The profile cannot be copied, so the pointer stays
    // right for as long as the profile lives.
    data.profile_ = this;
    playerDataList.emplace(id, data);
}

void PlayerDataPersistant::ReadWorlds() {
    GameSetup* setup = GameSetup::Instance();
    const int count = setup ? setup->WorldCount() : 0;
    // Unlike cars, locks are replaced on every Load, so an unlock survives a resume only because
    // it was stored first. With no GameSetup the list is empty and the loop below, which uses
    // setup, does not run.
    worldLockStatus.assign(static_cast<size_t>(count), true);
    for (int i = 0; i < count; ++i) {
        const WorldInfo& w = setup->worldInfo[static_cast<size_t>(i)];
        const bool lockedByDefault = w.coinsNeededToUnlock >= 1 || w.xpNeededToUnlock > 0;
        worldLockStatus[static_cast<size_t>(i)] =
            ReadClamped(WorldLockKey(i), lockedByDefault ? 1 : 0, 0, 1) != 0;
    }
}

// Car keys of ids the game does not have ("Car_12_acc", "Car_0_owned") come from another version or a
// hand-edited file: they are kept in the store, never read, and reported once per key.
void PlayerDataPersistant::WarnUnknownCarKeys() {
    for (const std::string& key : Store().KeysWithPrefix("Car_")) {
        bool known = false;
        // Whole keys are compared, since a prefix test would take "Car_12_acc" for a key of Car_1.
        for (int k = 1; k < availableCarsNumber && !known; ++k)
            for (std::string_view suffix : kCarSuffixes)
                if (key == CarKey(static_cast<CarId>(k), suffix)) {
                    known = true;
                    break;
                }
        if (!known && warnedKeys_.insert(key).second)
            engine::Log::Warningf("Profile: '", key, "' names no car of the game; it is ignored");
    }
}

void PlayerDataPersistant::Load() {
    altBackwashActive = ReadClamped(std::string(kAltBackwashKey), 0, 0, 1) == 1;
    playerRank = ReadClamped(std::string(kLevelKey), playerRank, startPlayerLevel, INT_MAX);
    playerXP = ReadClamped(std::string(kExperienceKey), playerXP, 0, INT_MAX);
    for (int k = 1; k < availableCarsNumber; ++k) ReadCar(static_cast<CarId>(k));
    WarnUnknownCarKeys();
    ReadWorlds();
    // The scalars, unlike cars, are taken from the store again on every Load; 1000 applies when
    // the key is absent or not a number.
    coins = ReadClamped(std::string(kCoinsKey), 1000, 0, INT_MAX);
    // Needs playerRank, read above; the threshold itself is not stored.
    SetNextLevelExperienceThreshold();
    loaded_ = true;
    Commit(false);
}

void PlayerDataPersistant::Save() {
    engine::KeyValueStore& store = Store();
    store.SetInt(kAltBackwashKey, altBackwashActive ? 1 : 0);
    store.SetInt(kCoinsKey, coins);
    store.SetInt(kLevelKey, playerRank);
    store.SetInt(kExperienceKey, playerXP);
    store.Save();
}

void PlayerDataPersistant::SaveCars() {
    // Only sets values in the store; without a Save afterwards they are not handed over for
    // writing. Cars missing from the map are skipped, which leaves their stored keys as they were.
    engine::KeyValueStore& store = Store();
    for (int k = 1; k < availableCarsNumber; ++k) {
        auto it = playerDataList.find(static_cast<CarId>(k));
        if (it == playerDataList.end()) continue;
        const PlayerData& d = it->second;
        store.SetInt(CarKey(d.carId, "_acc"), d.acceleration);
        store.SetInt(CarKey(d.carId, "_mspeed"), d.maxSpeed);
        store.SetInt(CarKey(d.carId, "_res"), d.resistance);
        store.SetInt(CarKey(d.carId, "_tspeed"), d.nitroSpeed);
        store.SetInt(CarKey(d.carId, "_owned"), d.owned ? 1 : 0);
    }
    for (size_t i = 0; i < worldLockStatus.size(); ++i)
        store.SetInt(WorldLockKey(static_cast<int>(i)), worldLockStatus[i] ? 1 : 0);
}

bool PlayerDataPersistant::Flush() {
    return Store().Flush();
}

void PlayerDataPersistant::OnApplicationPause(bool paused) {
    // Writing now would replace the stored progress with the construction defaults.
    if (paused && !loaded_) return;  // nothing read yet: nothing of the player's to write
    if (paused) {
        // The system may end a paused game without another word: cars and worlds first, then one
        // commit with the scalars, and wait for it.
        SaveCars();
        Save();
        Flush();
    } else {
        Load();
    }
}

void PlayerDataPersistant::Commit(bool cars, bool durable) {
    // Requests are merged with OR: a Commit(false) followed by a Commit(true, true) ends as one
    // save that includes cars and waits for the disk.
    if (scopeDepth_ > 0) {
        scopeSave_ = true;
        scopeCars_ = scopeCars_ || cars;
        scopeDurable_ = scopeDurable_ || durable;
        return;
    }
    // The order matters: Save hands over what SaveCars has set, and Flush waits only for saves
    // already made.
    if (cars) SaveCars();
    Save();
    if (durable) Flush();
}

PlayerDataPersistant::SaveScope::SaveScope(PlayerDataPersistant& profile) : profile_(profile) {
    ++profile_.scopeDepth_;
}

PlayerDataPersistant::SaveScope::~SaveScope() {
    // An inner scope leaves the flags for the outer one, and a scope in which nothing was
    // committed writes nothing.
    if (--profile_.scopeDepth_ > 0 || !profile_.scopeSave_) return;
    const bool cars = profile_.scopeCars_, durable = profile_.scopeDurable_;
    // Cleared before the commit so that the next scope does not inherit a car save or a disk wait
    // it never asked for.
    profile_.scopeSave_ = false;
    profile_.scopeCars_ = false;
    profile_.scopeDurable_ = false;
    profile_.Commit(cars, durable);
}

}  // namespace game

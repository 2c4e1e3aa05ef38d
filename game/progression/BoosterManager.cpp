/*
 * Keeps the booster rows in memory, loaded once from the configuration's prices and the profile's
 * stored flags, and carries each flag from purchase to use. The price, equipped, purchase and
 * activation methods load the rows on first call, so callers need no particular order. BuyAndEquip
 * goes from the checks through BuyBoosterIfCan to the flag, in memory and in the store alike.
 * ActivateEquippedBoosters later reads the same flags, passes each type to the run and the level,
 * and resets them.
 */
#include "game/progression/BoosterManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/LevelHub.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/ProgressionHooks.h"
#include "game/track/GameSetup.h"

namespace game {

namespace {

struct BoosterText {
    std::string_view title;
    std::string_view description;
};

// Indexed by the numeric booster type, so the rows must stay in the order of those values:
// Title(2) gives "Magnet".
constexpr BoosterText kTexts[BoosterManager::kBoosterCount] = {
    {"Nitro Boost", "This Booster Lets you move fast and destroy everything"},
    {"Shield Boost", "This Booster help you retain speed for first collision"},
    {"Magnet", "Start Game with extra seconds of magnet"},
    {"Double Coins", "Coins has double power"},
    {"Double XP", "Earn more XPs with this booster active"},
};

}  // namespace

std::string BoosterManager::EquippedKey(BoosterType type) {
    return "booster_" + std::to_string(static_cast<int>(type)) + "_equipped";
}

std::string_view BoosterManager::Title(int type) {
    return IsValid(type) ? kTexts[type].title : std::string_view{};
}

std::string_view BoosterManager::Description(int type) {
    return IsValid(type) ? kTexts[type].description : std::string_view{};
}

// Looked up on each call, so UseProfile changes who pays from the next purchase on. Rows already
// loaded keep the flags of the earlier profile until Load runs again.
PlayerDataPersistant& BoosterManager::Profile() const {
    return profile_ ? *profile_ : PlayerDataPersistant::Instance();
}

void BoosterManager::Load() {
    loaded_ = true;
    const GameSetup* setup = GameSetup::Instance();
    engine::KeyValueStore& store = Profile().Store();
    for (int i = 0; i < kBoosterCount; ++i) {
        Booster& b = boosters[static_cast<size_t>(i)];
        b.type = static_cast<BoosterType>(i);
        b.price = 0;
        // The price list may be shorter than the booster list: with three prices, boosters 0 to 2
        // get theirs while 3 and 4 cost 0 and are logged.
        if (setup && static_cast<size_t>(i) < setup->boostersPrices.size()) {
            b.price = setup->boostersPrices[static_cast<size_t>(i)];
        } else {
            engine::Log::Warningf("Boosters: the configuration gives no price for '", Title(i),
                                  "'; it costs 0");
        }
        const std::string key = EquippedKey(b.type);
        const int stored = store.GetInt(key, 0);
        if (stored != 0 && stored != 1)
            engine::Log::Warningf("Boosters: '", key, "' holds ", stored, ", not 0 or 1; it reads as ",
                                  stored > 0 ? 1 : 0);
        // Any positive value counts as equipped, so 7 reads as 1 and -3 as 0. The stored value
        // itself is not rewritten here.
        b.equipped = stored > 0;
    }
}

int BoosterManager::Price(BoosterType type) {
    if (!loaded_) Load();
    const int i = static_cast<int>(type);
    return IsValid(i) ? boosters[static_cast<size_t>(i)].price : 0;
}

bool BoosterManager::IsEquipped(BoosterType type) {
    if (!loaded_) Load();
    const int i = static_cast<int>(type);
    return IsValid(i) && boosters[static_cast<size_t>(i)].equipped;
}

// Moves coins only and leaves the equipped flag alone; BuyAndEquip sets that after this returns
// true.
bool BoosterManager::BuyBoosterIfCan(BoosterType type) {
    if (!loaded_) Load();
    const int i = static_cast<int>(type);
    if (!IsValid(i)) return false;
    PlayerDataPersistant& profile = Profile();
    const int price = boosters[static_cast<size_t>(i)].price;
    if (!profile.CanAfford(static_cast<float>(price))) return false;
    profile.BuyItem(price);
    hooks::RefreshTopBar();
    return true;
}

// The equipped check comes before the money check, so a player short of coins still gets
// AlreadyEquipped for a booster already held.
BoosterManager::BuyResult BoosterManager::BuyAndEquip(BoosterType type) {
    if (!loaded_) Load();
    const int i = static_cast<int>(type);
    if (!IsValid(i)) {
        engine::Log::Errorf("Boosters: there is no booster ", i);
        return BuyResult::UnknownBooster;
    }
    Booster& b = boosters[static_cast<size_t>(i)];
    if (b.equipped) return BuyResult::AlreadyEquipped;
    PlayerDataPersistant& profile = Profile();
    {
        // The coins and the flag reach the disk together.
        PlayerDataPersistant::SaveScope scope(profile);
        // Returning here leaves both the row and the stored flag unchanged, since they are set
        // only after the payment succeeded.
        if (!BuyBoosterIfCan(type)) return BuyResult::NotEnoughCoins;
        b.equipped = true;
        profile.Store().SetInt(EquippedKey(type), 1);
    }
    // Stands after the block so that the save scope has ended, with payment and flag both written,
    // before the flush.
    profile.Flush();
    return BuyResult::Equipped;
}

// AlreadyEquipped falls into the default too, so a page gets an empty text for it just as for a
// successful purchase.
std::string_view BoosterManager::Message(BuyResult result) {
    switch (result) {
        case BuyResult::NotEnoughCoins:
            return kNotEnoughCoins;
        case BuyResult::UnknownBooster:
            return "No such booster";
        default:
            return {};
    }
}

int BoosterManager::ActivateEquippedBoosters() {
    if (!loaded_) Load();
    engine::GameObject* level = nullptr;
    if (LevelHub* hub = LevelHub::Find()) level = hub->LevelRootObject();
    PlayerDataPersistant& profile = Profile();
    int used = 0;
    for (Booster& b : boosters) {
        if (!b.equipped) continue;
        const int type = static_cast<int>(b.type);
        engine::Log::Infof("Booster is Equipped ", Title(type));
        RaceHub::Get().UpdateRunParameter(RunParameters::Booster, type);
        // Without a level only the broadcast is left out: the booster is still recorded for the
        // run, cleared and counted.
        if (level) {
            level->BroadcastMessage(msg::OnEquipBooster, type,
                                    engine::SendMessageOptions::DontRequireReceiver);
        } else {
            engine::Log::Warning("Boosters: there is no level to give the equipped boosters to");
        }
        // Clearing memory and store together makes a second call in the same race find nothing and
        // return 0.
        b.equipped = false;
        profile.Store().SetInt(EquippedKey(b.type), 0);
        ++used;
    }
    // One save covers all the flags cleared above, and a race without boosters writes nothing.
    if (used > 0) profile.Store().Save();
    return used;
}

}  // namespace game

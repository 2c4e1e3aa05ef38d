/*
 * Runs a prize wheel with its own coins, diamonds and Gems, kept in the same store as the player's
 * profile. TurnWheelTo settles cost and prize the moment a turn starts, and Advance and Angle then
 * only play the animation. TurnPhysicalWheel takes just the cost, and PaySectorTag pays later
 * according to the tag it is given. Diamonds and Gems become wheel coins through onExchange, and
 * ExchangeIntoRaceCoins moves wheel coins into the profile.
 */
#include "game/progression/PrizeWheel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/DataReader.h"
#include "game/progression/Economy.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/ProgressionHooks.h"

namespace game {

// ---- settings ---------------------------------------------------------------------------------------

PrizeWheelSettings PrizeWheelSettings::LoadFromText(std::string_view text, const std::string& sourceName) {
    PrizeWheelSettings s;
    DataReader reader(sourceName);
    Json doc;
    if (!reader.Parse(text, doc, "the default prize wheel is used")) return s;
    const FieldTable<PrizeWheelSettings> fields = {
        {"turnCost", IntField(&PrizeWheelSettings::turnCost, {0, 1000000})},
        {"initialTries", IntField(&PrizeWheelSettings::initialTries, {0, 1000})},
        {"startCoins", IntField(&PrizeWheelSettings::startCoins, {0, 1000000})},
    };
    ReadObject(reader, doc, "", s, fields);
    // This compares two fields, so it has to wait until both have been read. It only warns; the
    // settings are returned unchanged.
    if (s.startCoins < s.turnCost)
        reader.Warning("startCoins", "the start (" + std::to_string(s.startCoins) +
                                         ") does not pay one turn (" + std::to_string(s.turnCost) +
                                         "); a first visit cannot turn the wheel");
    return s;
}

PrizeWheelSettings PrizeWheelSettings::LoadFromFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        engine::Log::Warningf("The prize wheel file '", path,
                              "' is missing; the default prize wheel is used");
        return {};
    }
    std::ostringstream text;
    text << f.rdbuf();
    return LoadFromText(text.str(), path);
}

std::string PrizeWheelSettings::AssetPath() {
    const std::string& root = engine::Application::ResourcesPath();
    // With no resources path the name is relative to the working directory.
    return root.empty() ? std::string("PrizeWheel.json") : root + "/PrizeWheel.json";
}

// ---- the wheel --------------------------------------------------------------------------------------

PrizeWheel::PrizeWheel(PrizeWheelSettings settings, PlayerDataPersistant* profile)
    : settings_(settings), profile_(profile) {
    engine::KeyValueStore& store = Store();
    if (store.GetInt(kFirstTimeKey, 0) != 0) {
        coins = ReadBalance(kCoinsKey);
        diamonds = ReadBalance(kDiamondsKey);
        Gems = ReadBalance(kGemsKey);
    } else {
        // The first visit: enough coins to turn the wheel.
        coins = settings_.startCoins;
        // The flag is set before StoreBalances so that its Save hands over both together. A save
        // holding the balances without the flag would make the next wheel grant the start coins
        // again.
        store.SetInt(kFirstTimeKey, 1);
        StoreBalances();
    }
    // Tries are not stored, so every newly built wheel starts with the full number.
    Tries = settings_.initialTries;
}

PlayerDataPersistant& PrizeWheel::Profile() const {
    // Looked up on each call instead of being remembered, because ResetInstance may replace the
    // single profile during the wheel's life. A profile passed to the constructor must outlive the
    // wheel.
    return profile_ ? *profile_ : PlayerDataPersistant::Instance();
}

engine::KeyValueStore& PrizeWheel::Store() const {
    // Sharing the profile's store is what lets ExchangeIntoRaceCoins put both balances into one
    // commit.
    return Profile().Store();
}

int PrizeWheel::ReadBalance(std::string_view key) {
    const int stored = Store().GetInt(key, 0);
    if (stored >= 0) return stored;
    engine::Log::Warningf("Prize wheel: '", key, "' holds ", stored, ", below 0; it reads as 0");
    return 0;
}

void PrizeWheel::StoreBalances() {
    engine::KeyValueStore& store = Store();
    store.SetInt(kCoinsKey, coins);
    store.SetInt(kDiamondsKey, diamonds);
    store.SetInt(kGemsKey, Gems);
    // Saves directly, not through the profile's Commit, so an open SaveScope does not hold it
    // back.
    store.Save();
}

bool PrizeWheel::CanTurn() const {
    return !IsSpinning() && Tries >= 1 && settings_.turnCost <= coins;
}

int PrizeWheel::PrizeForAngle(int angle) {
    // The angles are the multiples of 30 from 30 to 360, so the last sector is 360 and an angle of
    // 0 pays nothing. The twelve prizes add up to 4500, an average of 375 if all are equally
    // likely.
    switch (angle) {
        case 30:
        case 120:
        case 210:
        case 300:
            return 100;
        case 150:
        case 330:
            return 200;
        case 60:
        case 240:
            return 300;
        case 270:
            return 500;
        case 90:
            return 700;
        case 180:
            return 900;
        case 360:
            return 1000;
        default:
            return 0;
    }
}

float PrizeWheel::EaseAngle(float start, float final, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The curve is 6t^5 - 15t^4 + 10t^3, which starts and ends at zero speed. A quarter of the
    // time covers about 10 percent of the way, and half the time covers exactly half.
    return start + (final - start) * t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

PrizeWheel::TurnResult PrizeWheel::TurnWheel() {
    return TurnWheelTo(engine::Random::Range(0, kSectors));
}

PrizeWheel::TurnResult PrizeWheel::TurnWheelTo(int sector) {
    if (IsSpinning()) return TurnResult::Spinning;
    if (Tries < 1) return TurnResult::NoTries;
    if (settings_.turnCost > coins) return TurnResult::NotEnoughCoins;
    sector = std::clamp(sector, 0, kSectors - 1);
    --Tries;
    // Sector 4 gives 30 * 5 = 150 degrees and a prize of 200.
    lastSectorAngle_ = 30 * (sector + 1);
    lastPrize_ = PrizeForAngle(lastSectorAngle_);
    // Five full turns and then the sector.
    finalAngle_ = -static_cast<float>(lastSectorAngle_ + 1800);
    spinTime_ = 0;
    spinning_ = true;
    // The prize is credited and stored before the animation runs, so closing the game during the
    // spin does not lose it. With 1000 coins, a cost of 300 and a prize of 200, the balance is 900
    // at once.
    coins = economy::AddSaturating(coins - settings_.turnCost, lastPrize_);
    StoreBalances();
    return TurnResult::Started;
}

bool PrizeWheel::Advance(float dt) {
    if (!spinning_) return false;
    spinTime_ += std::max(dt, 0.0f);
    // True is returned only by the call that ends the spin, so a caller can react to it once.
    if (spinTime_ < kSpinSeconds) return false;
    spinning_ = false;
    // fmod keeps the sign, so -1950 becomes -150: the same resting position without the full
    // turns, ready as the start of the next spin.
    startAngle_ = std::fmod(finalAngle_, 360.0f);
    engine::Log::Infof("SpinCount   ", SpinCount);
    ++SpinCount;
    return true;
}

float PrizeWheel::Angle() const {
    if (!spinning_) return startAngle_;
    return EaseAngle(startAngle_, finalAngle_, spinTime_ / kSpinSeconds);
}

PrizeWheel::TurnResult PrizeWheel::TurnPhysicalWheel(int variantIndex) {
    if (IsSpinning()) return TurnResult::Spinning;
    if (Tries < 1) return TurnResult::NoTries;
    const int cost = PhysicalTurnCost(variantIndex);
    if (cost > coins) return TurnResult::NotEnoughCoins;
    --Tries;
    // Stays set until PaySectorTag clears it, so each started turn needs that call, even when the
    // sector pays nothing.
    physicalSpin_ = true;
    coins -= cost;
    StoreBalances();
    return TurnResult::Started;
}

int PrizeWheel::GiveReward() {
    const int amount = engine::Random::Range(100, 1500);
    AddCoins(amount);
    return amount;
}

int PrizeWheel::PaySectorTag(Variant variant, std::string_view tag) {
    physicalSpin_ = false;
    if (tag == "Coins") return GiveReward();
    // For RandomSpin only the "Coins" tag pays; the tags below then fall through to 0. The
    // returned number does not name its currency: 10 may mean diamonds or Gems.
    if (variant != Variant::RandomSpin) {
        if (tag == "10") {
            AddDiamonds(10);
            return 10;
        }
        if (tag == "Diamonds") {
            AddDiamonds(1);
            return 1;
        }
        if (tag == "Jewels") {
            AddGems(10);
            return 10;
        }
    }
    engine::Log::Info("Better Luck Next Time");
    return 0;
}

void PrizeWheel::AddCoins(int amount) {
    coins = std::max(economy::AddSaturating(coins, amount), 0);
    StoreBalances();
}

void PrizeWheel::AddDiamonds(int amount) {
    diamonds = std::max(economy::AddSaturating(diamonds, amount), 0);
    StoreBalances();
}

void PrizeWheel::AddGems(int amount) {
    Gems = std::max(economy::AddSaturating(Gems, amount), 0);
    StoreBalances();
}

int PrizeWheel::onExchange() {
    // The products are computed in 64 bits, since a large balance times its value may not fit an
    // int; the total is then capped at INT_MAX.
    const long long worth =
        static_cast<long long>(diamonds) * kDiamondValue + static_cast<long long>(Gems) * kGemValue;
    const int added = static_cast<int>(std::min<long long>(worth, INT_MAX));
    coins = economy::AddSaturating(coins, added);
    diamonds = 0;
    Gems = 0;
    StoreBalances();
    return added;
}

int PrizeWheel::ExchangeIntoRaceCoins(int amount) {
    // A negative amount means everything. With 250 coins, -1 and 400 both move 250, 100 moves 100,
    // and 0 moves nothing.
    const int moved = amount < 0 ? coins : std::min(amount, coins);
    if (moved <= 0) return 0;
    PlayerDataPersistant& profile = Profile();
    {
        // Taken from the wheel and given to the race in the same commit.
        PlayerDataPersistant::SaveScope scope(profile);
        coins -= moved;
        engine::KeyValueStore& store = Store();
        // Set without StoreBalances, which would save at once and split the transfer. The
        // profile's save at the end of the scope hands over this value together with the race
        // coins.
        store.SetInt(kCoinsKey, coins);
        profile.AddCoins(moved);
    }
    // Must come after the scope has closed, because until then the save has not been made and
    // there would be nothing to wait for.
    profile.Flush();
    hooks::RefreshTopBar();
    return moved;
}

}  // namespace game

#pragma once
// The prize wheel mini-game: its own balances (coins, diamonds, gems under "Coins", "Diamonds" and
// "Gems", apart from the race's "coins"), a number of tries per visit, and a cost in wheel coins per
// turn. A turn is refused, and no try is used, when no try is left or the coins do not cover the cost.
// A turn that goes ahead decides its sector at once and stores the balance with the cost taken and the
// prize added in the same write, so leaving during the four seconds of the spin loses nothing; the
// label catches up when the wheel stops.
//
// Diamonds and gems exchange into wheel coins (50 and 20 each), and wheel coins can be cashed into the
// race's coins one for one. On the first visit the balances start at the authored startCoins, so the
// wheel can turn.
//
// Authored values come from content/PrizeWheel.json, read through DataReader:
//   { "turnCost": 100, "initialTries": 5, "startCoins": 1000 }
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

class PlayerDataPersistant;

struct PrizeWheelSettings {
    int turnCost = 100;
    int initialTries = 5;
    int startCoins = 1000;

    // Bad values are logged and keep their defaults; a file that cannot be read gives the defaults.
    static PrizeWheelSettings LoadFromText(std::string_view text, const std::string& sourceName);
    static PrizeWheelSettings LoadFromFile(const std::string& path);
    static std::string AssetPath();
};

class PrizeWheel {
public:
    static constexpr std::string_view kCoinsKey = "Coins";
    static constexpr std::string_view kDiamondsKey = "Diamonds";
    static constexpr std::string_view kGemsKey = "Gems";
    static constexpr std::string_view kFirstTimeKey = "first_time";
    static constexpr int kSectors = 12;
    static constexpr float kSpinSeconds = 4.0f;
    static constexpr int kDiamondValue = 50;
    static constexpr int kGemValue = 20;

    enum class TurnResult { Started, NoTries, NotEnoughCoins, Spinning };

    // Reads the balances from `profile`'s store (the shared profile unless given).
    explicit PrizeWheel(PrizeWheelSettings settings, PlayerDataPersistant* profile = nullptr);

    // Balances (stored) and the visit's working state.
    int coins = 0;
    int diamonds = 0;
    int Gems = 0;
    int Tries = 0;
    int SpinCount = 0;

    const PrizeWheelSettings& Settings() const { return settings_; }

    // The turn button is live: not spinning, a try left and the cost covered.
    bool CanTurn() const;
    // Checks the tries and the cost (nothing is counted when either fails), then uses one try, takes
    // the cost, picks the sector and stores the balance with the prize in it.
    TurnResult TurnWheel();
    // Like TurnWheel with the sector chosen (0..11, angle 30 * (sector + 1)); for replays and tests.
    TurnResult TurnWheelTo(int sector);

    bool IsSpinning() const { return spinning_ || physicalSpin_; }
    // Moves the spin on by `dt` seconds; true on the step where it stops.
    bool Advance(float dt);
    // The wheel's angle now (degrees, turning the negative way).
    float Angle() const;
    // The coin balance the label shows: without the prize until the wheel stops.
    int ShownCoins() const { return spinning_ ? coins - lastPrize_ : coins; }
    int LastPrize() const { return lastPrize_; }
    int LastSectorAngle() const { return lastSectorAngle_; }

    // Coins paid by the sector at `angle` (30, 60, ... 360); 0 for any other angle.
    static int PrizeForAngle(int angle);
    // Smooth start and stop over the spin: start + (final - start) * t^3 (6t^2 - 15t + 10), t in [0, 1].
    static float EaseAngle(float start, float final, float t);

    // The physical wheels (the pointer rests on a tagged sector): which prize set their tags name.
    enum class Variant { RandomSpin, Diamonds, Star };
    // The wheel coins a tap on a physical wheel costs: 50 on variant 4, else turnCost.
    int PhysicalTurnCost(int variantIndex) const { return variantIndex == 4 ? 50 : settings_.turnCost; }
    // A tap on physical wheel `variantIndex`: the same checks as TurnWheel before a try is used, then
    // the cost is taken and stored; the wheel then spins until PaySectorTag.
    TurnResult TurnPhysicalWheel(int variantIndex);
    // The pointer stopped on a sector tagged `tag`: "Coins" pays 100 to 1499 coins; on the diamond and
    // star wheels "10" pays 10 diamonds, "Diamonds" 1 diamond, "Jewels" 10 gems; "Empty" and any other
    // tag pay nothing ("Better Luck Next Time"). Stored at once; returns the amount paid.
    int PaySectorTag(Variant variant, std::string_view tag);
    // The free reward of a watched advert: 100 to 1499 wheel coins, stored.
    int GiveReward();

    // Prizes of the physical wheels, stored at once.
    void AddCoins(int amount);
    void AddDiamonds(int amount);
    void AddGems(int amount);

    // Diamonds and gems into wheel coins; returns the coins added.
    int onExchange();
    // Moves `amount` wheel coins (all of them when negative) into the race's coins, one for one, in
    // one commit; returns what moved.
    int ExchangeIntoRaceCoins(int amount = -1);

    // A fresh set of tries (the free-turn reward).
    void ResetTries() { Tries = settings_.initialTries; }

private:
    PlayerDataPersistant& Profile() const;
    engine::KeyValueStore& Store() const;
    int ReadBalance(std::string_view key);
    void StoreBalances();

    PrizeWheelSettings settings_;
    PlayerDataPersistant* profile_ = nullptr;
    bool spinning_ = false;
    bool physicalSpin_ = false;
    float spinTime_ = 0;
    float startAngle_ = 0;
    float finalAngle_ = 0;
    int lastPrize_ = 0;
    int lastSectorAngle_ = 0;
};

}  // namespace game

/*
 * Checks how boosters are priced, bought, kept and used up. Each test builds a manager over the
 * fixture's profile, acts on it, and then compares three views of the same state: the returned
 * result, the coins of the profile and the flags read back from disk. For the activation a small
 * scene is built, a level root with a listener parented below it, so that what arrives and in
 * which order can be recorded.
 */
#include "game/progression/BoosterManager.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "game/core/LevelHub.h"
#include "game/core/messages/RaceMessages.h"
#include "tests/game/progression/ProgressionFixture.h"

namespace {
using game::BoosterManager;
using game::BoosterType;
using BuyResult = BoosterManager::BuyResult;

// The level root as the boosters see it, and a race component below it that hears the broadcast.
class TestLevel : public engine::Behaviour, public game::LevelHub {
public:
    engine::GameObject* LevelRootObject() const override { return gameObject(); }
};

class BoosterSpy : public engine::Behaviour {
    LS_DECLARE_MESSAGES(BoosterSpy)
public:
    // Keeps the types in order of arrival, so that a wrong order or a repeated message shows as
    // well as a missing one.
    std::vector<int> heard;
    void OnEquipBooster(int type) { heard.push_back(type); }
};

LS_DEFINE_MESSAGES(BoosterSpy, engine::Behaviour) {
    t.On(game::msg::OnEquipBooster, &BoosterSpy::OnEquipBooster);
}

class BoosterManagerTest : public progressiontest::ProgressionTest {
protected:
    // Stored flags are read while this runs, so a test that plants a flag, or wants the warnings
    // about one, must set that up before calling it.
    BoosterManager* Make() {
        auto* b = engine::GameObject::Create("Boosters")->AddComponent<BoosterManager>();
        b->UseProfile(profile.get());
        b->Load();
        return b;
    }
};

TEST_F(BoosterManagerTest, RowsTakeThePricesOfTheConfigurationAndTheirTexts) {
    BoosterManager* b = Make();
    EXPECT_EQ(b->Price(BoosterType::Nitro), 300);
    EXPECT_EQ(b->Price(BoosterType::DoubleExp), 400);
    EXPECT_EQ(BoosterManager::Title(2), "Magnet");
    EXPECT_EQ(BoosterManager::Description(1), "This Booster help you retain speed for first collision");
    // Rows count from 0 and StartMagnet and DoubleExp are rows 2 and 4, so 5 and -1 lie just
    // outside on either side and give empty texts.
    EXPECT_EQ(BoosterManager::Title(5), "");
    EXPECT_EQ(BoosterManager::Description(-1), "");
}

TEST_F(BoosterManagerTest, BuyingChargesOnceAndRefusesWhatThePlayerCannotPay) {
    BoosterManager* b = Make();
    profile->SetCoins(500);
    EXPECT_EQ(b->BuyAndEquip(BoosterType::DoubleCoins), BuyResult::Equipped);  // exactly 500
    EXPECT_EQ(profile->Coins(), 0);
    EXPECT_TRUE(b->IsEquipped(BoosterType::DoubleCoins));
    // The balance is 0 by now, so this result also shows that being equipped is checked before the
    // price.
    EXPECT_EQ(b->BuyAndEquip(BoosterType::DoubleCoins), BuyResult::AlreadyEquipped);
    EXPECT_EQ(profile->Coins(), 0);

    const BuyResult refused = b->BuyAndEquip(BoosterType::Nitro);
    EXPECT_EQ(refused, BuyResult::NotEnoughCoins);
    EXPECT_EQ(BoosterManager::Message(refused), "Not enough coins!");
    EXPECT_FALSE(b->IsEquipped(BoosterType::Nitro));
    // The default of -1 comes back only if the key was never written; a stored 0 would mean that
    // the refusal had touched it.
    EXPECT_EQ(OnDisk()->GetInt(BoosterManager::EquippedKey(BoosterType::Nitro), -1), -1);
    EXPECT_EQ(b->BuyAndEquip(static_cast<BoosterType>(7)), BuyResult::UnknownBooster);
}

TEST_F(BoosterManagerTest, ABoosterBoughtAndEquippedSurvivesARestart) {
    EXPECT_EQ(Make()->BuyAndEquip(BoosterType::Shield), BuyResult::Equipped);
    Reopen();
    BoosterManager* b = Make();
    EXPECT_TRUE(b->IsEquipped(BoosterType::Shield));
    EXPECT_FALSE(b->IsEquipped(BoosterType::Nitro));
    // The profile starts with 1000 coins, and the shield took 250.
    EXPECT_EQ(profile->Coins(), 750);
}

TEST_F(BoosterManagerTest, TheReadyGoBroadcastsEachEquippedBoosterOnceInRowOrder) {
    auto* level = engine::GameObject::Create("Level");
    level->AddComponent<TestLevel>();
    auto* race = engine::GameObject::Create("Race");
    race->transform()->SetParent(level->transform());
    BoosterSpy* spy = race->AddComponent<BoosterSpy>();

    BoosterManager* b = Make();
    EXPECT_EQ(b->ActivateEquippedBoosters(), 0);  // nothing equipped: nothing broadcast
    EXPECT_TRUE(spy->heard.empty());

    // Bought in the order 4, 2 while the spy must hear 2, 4: the rows decide the order, not the
    // purchases.
    ASSERT_EQ(b->BuyAndEquip(BoosterType::DoubleExp), BuyResult::Equipped);
    ASSERT_EQ(b->BuyAndEquip(BoosterType::StartMagnet), BuyResult::Equipped);
    EXPECT_EQ(b->ActivateEquippedBoosters(), 2);
    EXPECT_EQ(spy->heard, (std::vector<int>{2, 4}));
    EXPECT_FALSE(b->IsEquipped(BoosterType::DoubleExp));

    // Used: gone for the next race and after a restart.
    EXPECT_EQ(b->ActivateEquippedBoosters(), 0);
    // A 0 here, not the default -1, shows that the use itself was written to the store.
    EXPECT_EQ(OnDisk()->GetInt(BoosterManager::EquippedKey(BoosterType::DoubleExp), -1), 0);
}

TEST_F(BoosterManagerTest, AStoredFlagOutsideZeroAndOneIsReadSoundly) {
    // A positive value such as 7 counts as equipped and a negative one as not equipped.
    store->SetInt(BoosterManager::EquippedKey(BoosterType::Nitro), 7);
    store->SetInt(BoosterManager::EquippedKey(BoosterType::Shield), -3);
    engine::LogCapture log;
    BoosterManager* b = Make();
    EXPECT_TRUE(b->IsEquipped(BoosterType::Nitro));
    EXPECT_FALSE(b->IsEquipped(BoosterType::Shield));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'booster_0_equipped' holds 7"));
}

}  // namespace

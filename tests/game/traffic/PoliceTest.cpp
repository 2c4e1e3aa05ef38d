// The police: one car's chase from ahead, a wave of three from behind, wrecks, the waves of a race,
// the road block, and police that come again after a revive.
#include <algorithm>
#include <set>

#include "TrafficFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/car/PlayerDynamics.h"
#include "game/traffic/police/EnemiesManager.h"
#include "game/traffic/police/SeekPlayerActivity.h"

namespace traffictest {
namespace {

using game::EnemiesManager;
using State = PoliceActivity::EnemyState;
using Style = PoliceActivity::EnterStyle;

// A race that has started.
class RaceDouble : public game::RaceHub {
public:
    bool Gameplaystarted() const override { return true; }
    game::GameplayStates GameState() const override { return game::GameplayStates::Racing; }
};

// Places the waves that the police spawner asks for and passes turns on, as the spawner does.
class WavePlacer : public engine::Behaviour {
    LS_DECLARE_MESSAGES(WavePlacer)
public:
    std::function<void(const game::EnemyData&)> place;
    std::vector<int> blockLanes;
    int waves = 0;
    int ends = 0;
    void OnEndPoliceCar() { ++ends; }
    void ActivatePolice(const game::EnemyData& d) {
        ++waves;
        if (place) place(d);
    }
    void ActivateBlockRoad(int lane) { blockLanes.push_back(lane); }
    void ActivateNextPoliceCar(int last) {
        for (PoliceActivity* p : engine::FindObjectsOfType<PoliceActivity>())
            if (std::abs(p->MyTurn() - last) == 1)
                engine::SendMessage(p->gameObject(), game::msg::ActivatePolice);
    }
};
LS_DEFINE_MESSAGES(WavePlacer, engine::Behaviour) {
    t.On(game::msg::ActivatePolice, &WavePlacer::ActivatePolice);
    t.On(game::msg::ActivateBlockRoad, &WavePlacer::ActivateBlockRoad);
    t.On(game::msg::ActivateNextPoliceCar, &WavePlacer::ActivateNextPoliceCar);
    t.On(game::msg::OnEndPoliceCar, &WavePlacer::OnEndPoliceCar);
}

class PoliceTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        game::RaceHub::Register(&race);
    }
    void TearDown() override {
        game::RaceHub::Unregister(&race);
        TrafficTest::TearDown();
    }

    // The world, a player car at 200 km/h whose driving model is read but does not drive, and the
    // race object with the police spawner under the level root.
    void MakeRace(WorldDesc w = {}) {
        MakeWorld(w);
        player = Player(Vec3(OpponentDynamics::LaneX(2), 0, 0), Vec3(0, 0, kPlayerSpeed));
        kin = player->AddComponent<game::PlayerDynamics>();
        kin->SetEnabled(false);
        kin->forwardAcc = 15;
        kin->maxSpeed = 250;
        kin->currentLane = 4;  // traffic lane 2
        auto* raceObject = engine::GameObject::Create("Race");
        raceObject->transform()->SetParent(level->transform(), false);
        enemies = raceObject->AddComponent<EnemiesManager>();
        placer = raceObject->AddComponent<WavePlacer>();
    }
    // The player's car keeps its speed; its driven distance follows its z.
    void Drive(int frames) {
        for (int i = 0; i < frames; ++i) {
            player->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0, 0, kPlayerSpeed));
            kin->distance = player->transform()->Position().z;
            Frames(1);
        }
    }
    // A police car as the spawner places it; `settle` lets it start on a frame before it is placed
    // (the spawner places cars inside the police spawner's frame, so a placer must not run frames).
    PoliceActivity* PoliceCar(int lane, float z, Style style, int turn, bool settle = true) {
        OpponentDynamics* car = Car(lane, z, true);
        PoliceActivity* pol = car->GetComponent<PoliceActivity>();
        pol->SetEnterStyle(style);
        pol->SetMyTurn(turn);
        pol->keepDistance = 40;
        pol->lifeTime = 3;
        if (settle) Frames(1);
        engine::SendMessage(car->gameObject(), game::msg::Initialize, true);
        return pol;
    }
    float Ahead(PoliceActivity* p) {
        return p->transform()->Position().z - player->transform()->Position().z;
    }

    static constexpr float kPlayerSpeed = 200.0f / 3.6f;
    RaceDouble race;
    engine::GameObject* player = nullptr;
    game::PlayerDynamics* kin = nullptr;
    EnemiesManager* enemies = nullptr;
    WavePlacer* placer = nullptr;
};

// A car placed ahead waits at (5, 140) until the player is within its distance, keeps it at the
// player's speed with lights on for its life time, then drives off and is let go once behind.
TEST_F(PoliceTest, SingleCarWaitsAheadKeepsItsDistanceThenDrivesOff) {
    MakeRace();
    PoliceActivity* pol = PoliceCar(0, 200, Style::FromFront, 0);
    OpponentDynamics* car = pol->Car();
    EXPECT_EQ(car->CurrentMaxSpeed(), 140);
    EXPECT_FALSE(pol->LightsOn());
    State seen = State::Approaching;
    int guard = 0;
    while (pol->State() == State::Approaching && guard++ < 600) Drive(1);
    ASSERT_EQ(pol->State(), State::KeepDistance);
    EXPECT_LT(Ahead(pol), 40.0f);
    EXPECT_TRUE(pol->LightsOn());
    Drive(100);  // 2 s of keeping distance
    EXPECT_EQ(pol->State(), State::KeepDistance);
    EXPECT_GT(Ahead(pol), 0.0f) << "it keeps ahead of the player";
    EXPECT_NEAR(Kmh(car->Rb()->Velocity().z), 200, 25) << "at the player's speed";
    Drive(60);
    seen = pol->State();
    EXPECT_TRUE(seen == State::GoAway || seen == State::CanBeDestroyed);
    EXPECT_EQ(car->CurrentMaxSpeed(), 50);
    guard = 0;
    while (pol->State() != State::CanBeDestroyed && guard++ < 600) Drive(1);
    EXPECT_EQ(pol->State(), State::CanBeDestroyed);
    EXPECT_FALSE(pol->LightsOn());
}

// Three cars from behind: the last placed (turn 0) overtakes first, the others wait behind it and
// take over one after the other.
TEST_F(PoliceTest, TripleFromBehindTakesTurns) {
    MakeRace();
    std::vector<PoliceActivity*> wave;
    for (int i = 0; i < 3; ++i) {
        PoliceActivity* p = PoliceCar(i % 2 == 0 ? 1 : 3, -10.0f - 40.0f * i, Style::FromBehind, 2 - i);
        engine::SendMessage(p->gameObject(), game::msg::InitializeDistance, i);
        wave.push_back(p);
    }
    EXPECT_EQ(wave[2]->Car()->CurrentMaxSpeed(), 380);
    EXPECT_TRUE(wave[2]->LightsOn());
    std::vector<int> activationOrder;
    for (int f = 0; f < 1500 && activationOrder.size() < 3; ++f) {
        Drive(1);
        for (int i = 0; i < 3; ++i)
            if (wave[i]->State() == State::KeepDistance &&
                std::find(activationOrder.begin(), activationOrder.end(), wave[i]->MyTurn()) ==
                    activationOrder.end())
                activationOrder.push_back(wave[i]->MyTurn());
    }
    EXPECT_EQ(activationOrder, (std::vector<int>{0, 1, 2}));
}

// A side hit by the player wrecks a police car: paid once, its end reported once even when the
// removal pass deactivates it again, and it never takes up the chase again.
TEST_F(PoliceTest, WreckedPoliceCarReportsItsEndOnce) {
    MakeRace();
    enemies->policeAlreadyActive = 1;
    PoliceActivity* pol = PoliceCar(1, 30, Style::FromFront, 0);
    engine::Collision hit;
    hit.gameObject = player;
    engine::ContactPoint contact;
    contact.normal = Vec3(1, 0, 0);
    hit.contacts.push_back(contact);
    pol->OnCollisionEnter(hit);
    pol->OnCollisionEnter(hit);
    EXPECT_EQ(pages.policeDestroyed, 1);
    EXPECT_TRUE(pol->Car()->IsExploded());
    EXPECT_TRUE(pol->CanBeDestroyed()) << "the removal pass takes the wreck away";
    EXPECT_EQ(enemies->policeAlreadyActive, 0);
    EXPECT_EQ(placer->ends, 1);
    engine::SendMessage(pol->gameObject(), game::msg::DectivatePolice);
    engine::SendMessage(pol->gameObject(), game::msg::ActivatePolice);
    Drive(5);
    EXPECT_EQ(placer->ends, 1) << "the wreck's end was counted already";
    EXPECT_NE(pol->State(), State::KeepDistance);
    // A hit from behind does nothing to a police car.
    PoliceActivity* other = PoliceCar(3, 60, Style::FromFront, 0);
    hit.contacts[0].normal = Vec3(0, 0, 1);
    other->OnCollisionEnter(hit);
    EXPECT_FALSE(other->Car()->IsExploded());
}

// The waves of a race: none without police, one or two otherwise, each asked for once its distance
// is driven, never while one is still on the road.
TEST_F(PoliceTest, WavesOfARace) {
    struct Case {
        float percentage;
        int count;
        int expectedWaves;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{100, 1, 1}, Case{100, 2, 2}}) {
        SetUp();
        MakeRace();
        enemies->spawnPolicePercentage = c.percentage;
        enemies->policeSpawnData = {{EnemiesManager::EnemyType::PoliceSingle, 100, 100, 100},
                                    {EnemiesManager::EnemyType::PoliceTriple, 100, 100, 0}};
        Frames(1);
        enemies->OnStartGame();
        if (c.percentage > 0) {
            enemies->policeCount = c.count;
            enemies->ComputeNextPoliceDistance(true);
        }
        // Each wave leaves at once.
        placer->place = [this](const game::EnemyData&) {
            engine::SendMessage(enemies->gameObject(), game::msg::OnEndPoliceCar);
        };
        Drive(60 * 5);
        EXPECT_EQ(placer->waves, c.expectedWaves) << c.percentage << "% " << c.count;
        if (c.percentage > 0) {
            EXPECT_EQ(enemies->nextPoliceDistance, -1);
        }
        TearDown();
    }
    SetUp();
}

// A revive clears the road without the removal pass: the police spawner still learns that the wave's
// cars are gone, and the next wave comes.
TEST_F(PoliceTest, PoliceComeAgainAfterARevive) {
    MakeRace();
    enemies->spawnPolicePercentage = 100;
    enemies->policeSpawnData = {{EnemiesManager::EnemyType::PoliceSingle, 150, 150, 100},
                                {EnemiesManager::EnemyType::PoliceTriple, 150, 150, 0}};
    Frames(1);
    enemies->OnStartGame();
    enemies->policeCount = 2;
    enemies->ComputeNextPoliceDistance(true);
    std::vector<PoliceActivity*> placed;
    placer->place = [&](const game::EnemyData& d) {
        for (int i = 0; i < d.quantity; ++i)
            placed.push_back(PoliceCar(1, player->transform()->Position().z + 200, d.enterStyle,
                                       d.quantity - 1 - i, false));
    };
    Drive(60 * 3);
    ASSERT_EQ(placer->waves, 1);
    EXPECT_TRUE(enemies->isPoliceActive());
    // The revive hands everything back to the pools.
    for (PoliceActivity* p : placed) p->gameObject()->SetActive(false);
    EXPECT_FALSE(enemies->isPoliceActive());
    Drive(60 * 3);
    EXPECT_EQ(placer->waves, 2);
}

// A wave of three of which the spawner could place only two (every lane closed for a moment) is
// over once those two have left.
TEST_F(PoliceTest, AShortWaveEndsWithItsLastCar) {
    MakeRace();
    Frames(1);
    placer->place = [&](const game::EnemyData&) {
        PoliceCar(1, player->transform()->Position().z + 200, Style::FromFront, 1, false);
        PoliceCar(3, player->transform()->Position().z + 230, Style::FromFront, 0, false);
    };
    enemies->SpawnEnemy(EnemiesManager::EnemyType::PoliceTriple);
    ASSERT_EQ(placer->waves, 1);
    Drive(1);
    EXPECT_EQ(enemies->policeAlreadyActive, 2);
    for (PoliceActivity* p : engine::FindObjectsOfType<PoliceActivity>()) p->gameObject()->SetActive(false);
    Drive(1);
    EXPECT_FALSE(enemies->isPoliceActive());
    enemies->SpawnEnemy(EnemiesManager::EnemyType::PoliceSingle);
    EXPECT_EQ(placer->waves, 2);
}

// A road block puts three cars in three different lanes of the world, one after the other.
TEST_F(PoliceTest, RoadBlockUsesThreeDifferentLanesOfTheWorld) {
    for (int lanes : {3, 4, 5}) {
        SetUp();
        MakeRace({lanes, TrafficDirection::OneWay});
        Frames(1);
        enemies->SpawnEnemy(EnemiesManager::EnemyType::RoadBlock);
        Drive(60 * 4);
        ASSERT_EQ(placer->blockLanes.size(), 3u) << lanes;
        std::set<int> distinct(placer->blockLanes.begin(), placer->blockLanes.end());
        EXPECT_EQ(distinct.size(), 3u) << lanes;
        for (int l : placer->blockLanes) EXPECT_TRUE(l >= 0 && l < lanes) << lanes;
        EXPECT_EQ(enemies->roadBlockLaneDistance, -1);
        TearDown();
    }
    SetUp();
}

// While keeping its distance, a police car swerves into the player's lane after its delay; a side
// touch pauses that for a second.
TEST_F(PoliceTest, KeepingDistanceItSwervesIntoThePlayersLane) {
    MakeRace();
    PoliceActivity* pol = PoliceCar(2, 30, Style::FromFront, 0);
    auto* seek = pol->gameObject()->AddComponent<game::SeekPlayerActivity>();
    seek->minChangeLaneTimer = seek->maxChangeLaneTimer = 0.5f;
    engine::SendMessage(pol->gameObject(), game::msg::ActivatePolice);
    ASSERT_EQ(pol->State(), State::KeepDistance);
    Drive(2);  // in the player's lane: the delay is drawn
    kin->currentLane = 0;
    Drive(10);
    EXPECT_EQ(pol->Car()->CurrentLane(), 2) << "still waiting";
    Drive(20);
    EXPECT_EQ(pol->Car()->CurrentLane(), 0);
    EXPECT_EQ(pol->Car()->PreviousLane(), 2);
    // Touched side-on by traffic: back to the lane it came from, and no swerve for a second.
    engine::SendMessage(pol->gameObject(), game::msg::OnLateralcollision);
    EXPECT_EQ(pol->Car()->CurrentLane(), 2);
    Drive(40);
    EXPECT_EQ(pol->Car()->CurrentLane(), 2);
    Drive(40);
    EXPECT_EQ(pol->Car()->CurrentLane(), 0);
}

// A police car about to run into a car ahead dodges into a neighbouring lane, and makes no new dodge
// until it has arrived there.
TEST_F(PoliceTest, DodgesWhatIsAheadOneLaneAtATime) {
    MakeRace();
    player->transform()->SetPosition(Vec3(OpponentDynamics::LaneX(0), 0, -400));
    PoliceActivity* pol = PoliceCar(2, 0, Style::FromBehind, 1);
    OpponentDynamics* slow = Car(2, 40);
    slow->SetupPoliceParameters(0, 40);  // a slow car in the police car's lane
    bool sawDodge = false;
    for (int f = 0; f < 200 && !sawDodge; ++f) {
        Frames(1);
        if (pol->IsChangingLane()) sawDodge = true;
    }
    ASSERT_TRUE(sawDodge);
    const int target = pol->Car()->CurrentLane();
    EXPECT_TRUE(target == 1 || target == 3);
    for (int f = 0; f < 200 && pol->IsChangingLane(); ++f) {
        Frames(1);
        EXPECT_EQ(pol->Car()->CurrentLane(), target) << "one dodge at a time";
    }
    EXPECT_FALSE(pol->IsChangingLane());
    EXPECT_NEAR(pol->transform()->Position().x, OpponentDynamics::LaneX(target), 0.5f);
}

// Handed back to the pool, a police car gets its template's speeds back and lets the police spawner
// send waves again.
TEST_F(PoliceTest, ReuseRestoresTheTemplateAndRestartsTheWaves) {
    MakeRace();
    PoliceActivity* pol = PoliceCar(1, -10, Style::FromBehind, 0);
    const float authored = 150;  // the test car's top speed before it became a police car
    EXPECT_EQ(pol->Car()->CurrentMaxSpeed(), 380);
    enemies->spawningActive = false;
    engine::SendMessage(pol->gameObject(), game::msg::OnResetVehicle);
    EXPECT_EQ(pol->Car()->maxSpeed, authored);
    EXPECT_EQ(pol->State(), State::Approaching);
    EXPECT_TRUE(enemies->spawningActive);
    EXPECT_TRUE(pol->HasReportedEnd()) << "a car handed back has left its wave";
}

// The nitro booster moves the next wave on by the distance it covered.
TEST_F(PoliceTest, NitroBoosterMovesTheNextWaveOn) {
    MakeRace();
    enemies->nextPoliceDistance = 1000;
    enemies->SaveDistancesForSpecialCar(100);
    enemies->RestoreDistancesForSpecialCar(700);
    EXPECT_FLOAT_EQ(enemies->nextPoliceDistance, 1600);
    enemies->nextPoliceDistance = -1;
    enemies->RestoreDistancesForSpecialCar(900);
    EXPECT_FLOAT_EQ(enemies->nextPoliceDistance, -1);
}

}  // namespace
}  // namespace traffictest

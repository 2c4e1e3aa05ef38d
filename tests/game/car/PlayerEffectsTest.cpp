#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/audio/SoundsMan.h"
#include "game/car/PlayerEffects.h"
#include "game/car/PlayerShadow.h"
#include "game/car/PlayerSounds.h"
#include "game/car/PlayerWheelsRotation.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;
using game::PlayerSounds;
using Type = game::PlayerSounds::PlayerSoundsType;

engine::AudioClipPtr Tone(const char* name, float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.2f * static_cast<float>(i));
    return engine::AudioClip::Create(name, std::move(s), 1, 8000);
}

class EffectsTest : public CarTest {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("ls_car_effects_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        engine::Application::SetPersistentDataPath(dataDir.string());
        CarTest::SetUp();
        engine::AudioSystem::Install(*engine, true);
        auto setup = std::make_unique<game::GameSetup>();
        for (int i = 0; i < 5; ++i) setup->worldInfo.emplace_back();
        game::GameSetup::SetInstance(std::move(setup));
        auto* root = engine::GameObject::Create("LevelRoot");
        root->AddComponent<game::LevelRoot>();
        {
            engine::ConstructionScope scope;
            core = root->AddComponent<game::GameCore>();
            core->gameWorldTemplate = std::make_shared<engine::Prefab>("World", [](engine::GameObject&) {});
            auto* go = engine::GameObject::Create("SoundsMan");
            go->transform()->SetParent(root->transform(), false);
            sm = go->AddComponent<game::SoundsMan>();
            sm->bangs = {Tone("bang", 2)};
            sm->horn = Tone("horn", 0.5f);
            sm->dipper = Tone("dipper", 0.5f);
            sm->nitroStartClip = Tone("nitro", 1);
            sm->engineLoop = Tone("engine", 1);
        }
    }
    void TearDown() override {
        CarTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }
    void Build(int world = 0) {
        core->SetCurrentWorld(world);
        MakeCar();
        for (const char* n : {"HeadlightL", "HeadlightR"}) {
            auto* light = engine::GameObject::Create(n);
            light->SetTag(game::tags::TunnelLights);
            light->transform()->SetParent(car->transform(), false);
        }
        auto* horn = engine::GameObject::Create("Smoke_pos");
        horn->transform()->SetParent(car->transform(), false);
        horn->transform()->SetLocalPosition({0, 0.8f, 2.5f});
        engine::ConstructionScope scope;
        effects = car->AddComponent<game::PlayerEffects>();
        flame = engine::GameObject::Create("Flame");
        flame->transform()->SetParent(car->transform(), false);
        effects->rearNitro = {flame};
        sounds = car->AddComponent<PlayerSounds>();
    }
    bool LightsOn() const { return car->transform()->Find("HeadlightL")->gameObject()->ActiveSelf(); }
    int HornsAndDippers() const { return spy->sounds; }

    std::filesystem::path dataDir;
    game::GameCore* core = nullptr;
    game::SoundsMan* sm = nullptr;
    game::PlayerEffects* effects = nullptr;
    PlayerSounds* sounds = nullptr;
    engine::GameObject* flame = nullptr;
};

TEST_F(EffectsTest, ASecondHornWithinItsFlashIsIgnoredExceptInTheNightWorld) {
    for (int world : {0, 4}) {
        Build(world);
        StartRace();
        Frames(2);
        spy->sounds = 0;
        car->SendMessage(game::msg::ActivateHorn);
        Seconds(0.4f);
        car->SendMessage(game::msg::ActivateHorn);
        EXPECT_EQ(spy->sounds, world == 4 ? 2 : 1) << "world " << world;
        Seconds(0.4f);
        car->SendMessage(game::msg::ActivateHorn);
        EXPECT_EQ(spy->sounds, world == 4 ? 3 : 2) << "world " << world;
        Seconds(1);
        EXPECT_EQ(LightsOn(), world == 4) << "the night world keeps its headlights on";
        engine::Object::DestroyImmediate(car);
        engine::Object::DestroyImmediate(road);
    }
}

TEST_F(EffectsTest, TheHornMakesTheTrafficCarAheadChangeLane) {
    Build();
    StartRace();
    Frames(2);
    engine::GameObject* ahead = MakeTraffic(body->Position() + engine::Vec3(0, 0, 40));
    engine::GameObject* beside = MakeTraffic(body->Position() + engine::Vec3(4, 0, 40));
    auto* aheadSpy = ahead->GetComponent<cartest::CarSpy>();
    body->SetVelocity({0, 0, 0});
    body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    car->SendMessage(game::msg::ActivateHorn);
    Seconds(0.3f);
    EXPECT_EQ(aheadSpy->laneDippers, 1);
    EXPECT_EQ(beside->GetComponent<cartest::CarSpy>()->laneDippers, 0);
}

TEST_F(EffectsTest, ASecondDipperWithinOneAndAHalfSecondsIsIgnored) {
    Build();
    StartRace();
    Frames(2);
    spy->sounds = 0;
    car->SendMessage(game::msg::ActivateDipper);
    EXPECT_TRUE(LightsOn());
    Seconds(1.0f);
    car->SendMessage(game::msg::ActivateDipper);
    EXPECT_EQ(spy->sounds, 1);
    Seconds(0.6f);
    EXPECT_FALSE(LightsOn());
    car->SendMessage(game::msg::ActivateDipper);
    EXPECT_EQ(spy->sounds, 2);
}

TEST_F(EffectsTest, WithAllThreeCarSourcesBusyAHitMakesNoSound) {
    Build();
    StartRace();
    Frames(2);
    for (int i = 0; i < 4; ++i) sounds->PlayPlayerSound(Type::Hit);
    int playing = 0;
    for (auto& s : sounds->playerSources) playing += s->IsPlaying() ? 1 : 0;
    EXPECT_EQ(playing, 3);
    EXPECT_EQ(sounds->playerSources[0]->Clip(), sm->bangs[0]);
}

TEST_F(EffectsTest, TheEnginePitchFollowsTheSpeedUpToItsCeiling) {
    const struct {
        float speed, pitch;
    } cases[] = {{0, 0.5f}, {50, 1.25f}, {100, 2.0f}, {126.7f, 2.4f}, {200, 2.4f}, {-10, 0.5f}};
    Build();
    for (const auto& c : cases) EXPECT_NEAR(sounds->EnginePitch(c.speed), c.pitch, 1e-3f) << c.speed;
    StartRace();
    Seconds(1);
    EXPECT_TRUE(sounds->engineSource->IsPlaying());
    EXPECT_NEAR(sounds->engineSource->Pitch(), sounds->EnginePitch(dyn->Speed()), 0.02f);
    car->SendMessage(game::msg::OnDead);
    Frames(1);
    EXPECT_NEAR(sounds->engineSource->Pitch(), 0.5f, 1e-4f);
}

TEST_F(EffectsTest, TheNitroFlamesBurnDuringTheNitro) {
    Build();
    StartRace();
    Frames(1);
    EXPECT_FALSE(flame->ActiveSelf());
    car->SendMessage(game::msg::OnNitroActive, true);
    EXPECT_TRUE(flame->ActiveSelf());
    car->SendMessage(game::msg::OnNitroActive, false);
    EXPECT_FALSE(flame->ActiveSelf());
}

TEST_F(EffectsTest, TheShadowStaysOnTheRoadUnderTheCar) {
    Build();
    auto* shadowGo = engine::GameObject::Create("Shadow");
    shadowGo->transform()->SetParent(car->transform(), false);
    shadowGo->transform()->SetLocalPosition({0.1f, 0, 0.3f});
    auto* shadow = shadowGo->AddComponent<game::PlayerShadow>();
    shadow->playerRef = car;
    shadow->terrainHeight = 0;
    StartRace();
    body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    car->transform()->SetPosition({0, 2, 50});
    Frames(1);
    EXPECT_NEAR(shadowGo->transform()->LocalPosition().y, -2.5f, 1e-4f);
    EXPECT_NEAR(shadowGo->transform()->LocalPosition().x, 0.1f, 1e-4f);
    shadowGo->SendMessage(game::msg::ActivateShadow, false);
    EXPECT_FALSE(shadowGo->ActiveSelf());
}

TEST_F(EffectsTest, WheelsTurnWithTheCarsSpeed) {
    Build();
    auto* wheelGo = engine::GameObject::Create("Wheel");
    wheelGo->transform()->SetParent(car->transform(), false);
    auto* wheel = wheelGo->AddComponent<game::PlayerWheelsRotation>();
    wheel->wheelRadius = 0.4f;
    StartRace();
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                         engine::RigidbodyConstraints::FreezeRotation |
                         engine::RigidbodyConstraints::FreezePositionX);
    dyn->forwardAcc = 0;
    const int s0 = steps->steps;
    const float a0 = wheel->angle;
    Frames(3);
    const float expected = static_cast<float>(steps->steps - s0) * 0.02f * dyn->Speed() / 0.4f * 57.29578f;
    EXPECT_NEAR(std::fmod(wheel->angle - a0 + 720.0f, 360.0f), std::fmod(expected, 360.0f), 0.5f);
}

}  // namespace

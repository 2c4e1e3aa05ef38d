// The settings page of the running game, pressed as a player presses it: every change is stored at
// once and put into effect (the sound, the palette of the HUD and the pickups, the keys), and the next
// launch on the same profile starts with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/ScreenPalette.h"
#include "content/SettingsApply.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTesting.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameSettings.h"
#include "game/screens/SettingsScreen.h"

namespace {

using engine::KeyCode;
using engine::ui::Click;
using engine::ui::ReadText;

class SettingsPage : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs them side by side.
        dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" /
              ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        Launch();
    }
    void TearDown() override {
        game.reset();
        // The settings are the process's: the next test starts from the defaults.
        game::GameSettings::Current().RestoreDefaults();
        content::ApplySettings(game::GameSettings::Current(), false);
    }
    void Launch() {
        game.reset();
        app::Options o;
        o.headless = true;
        o.withPages = true;
        o.seed = 5;
        o.dataDir = dir.string();
        game = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(game->Boot());
        Frames(12);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->GetEngine()->Frame();
    }
    void Key(KeyCode k) {
        engine::InputSubsystem::Current()->PushKey(k, true, engine::InputSource::Keyboard);
        Frames(1);
        engine::InputSubsystem::Current()->PushKey(k, false, engine::InputSource::Keyboard);
        Frames(1);
    }
    void Open() {
        // A fresh profile finds the day's bonus over the map.
        if (engine::ui::FindUiObject("DailyCollectBtn")) {
            ASSERT_TRUE(Click("DailyCollectBtn"));
        }
        ASSERT_TRUE(Click("MapSettingsBtn"));
        Frames(1);
        ASSERT_TRUE(engine::ui::FindUiObject("SettingsPage"));
    }
    // Brings a row into view as the keys' focus does (the list keeps the row in focus in view), then
    // presses it.
    bool Press(const char* name) {
        engine::ui::Button* b = engine::ui::FindButton(name);
        if (!b) return false;
        engine::ui::EventSystem::Current()->SetSelected(b);
        Frames(1);
        return Click(name);
    }
    // The value a row's button shows.
    static std::string Shown(const char* button) {
        engine::ui::Button* b = engine::ui::FindButton(button);
        engine::Transform* t = b ? b->gameObject()->transform()->Find("Text") : nullptr;
        auto* text = t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->GetText() : "";
    }
    std::filesystem::path dir;
    std::unique_ptr<app::GameApp> game;
};

TEST_F(SettingsPage, VolumesAndSwitchesReachTheAudioAndAreStored) {
    game::SoundsMan* sm = game::SoundsMan::ExistingInstance();
    ASSERT_NE(sm, nullptr);
    Open();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("SetMusicVolDown"));
    ASSERT_TRUE(Press("SetSfxVolDown"));
    EXPECT_EQ(ReadText("SetMusicVolValue"), "70%");
    EXPECT_EQ(ReadText("SetSfxVolValue"), "90%");
    Frames(2);
    // What each voice is given: the source's own volume times its bus.
    ASSERT_TRUE(sm->MusicSource()->IsPlaying());
    EXPECT_NEAR(sm->MusicSource()->EffectiveGain(), sm->MusicSource()->Volume() * 0.7f, 1e-4f);
    EXPECT_NEAR(sm->InterfaceSources().front()->EffectiveGain(), 0.9f, 1e-4f);
    EXPECT_NEAR(engine::KeyValueStore::Shared().GetFloat("set_music_vol", -1), 0.7f, 1e-4f);

    ASSERT_TRUE(Press("SetMusicBtn"));
    EXPECT_EQ(Shown("SetMusicBtn"), "OFF");
    EXPECT_FALSE(sm->MusicOn());
    EXPECT_EQ(sm->MusicSource()->EffectiveGain(), 0.0f);
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt("sm_mu", 1), 0);

    // The next launch starts with them.
    Launch();
    EXPECT_NEAR(engine::AudioSource::BusVolume(engine::AudioSource::Bus::Music), 0.7f, 1e-4f);
    EXPECT_NEAR(engine::AudioSource::BusVolume(engine::AudioSource::Bus::Effects), 0.9f, 1e-4f);
    ASSERT_NE(game::SoundsMan::ExistingInstance(), nullptr);
    EXPECT_FALSE(game::SoundsMan::ExistingInstance()->MusicOn());
}

TEST_F(SettingsPage, ThePaletteSwitchRepaintsTheHudAndThePickupsAndBack) {
    engine::ui::Image* nitro = engine::ui::FindImage("nitroBtn", true);
    engine::ui::Image* timer = engine::ui::FindImage("timerBarFill", true);
    engine::ui::Image* check = engine::ui::FindImage("checkBarFill", true);
    ASSERT_TRUE(nitro && timer && check);
    auto rgb = [](engine::Color c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    const auto& standard = content::palette::kStandard;
    const auto& safe = content::palette::kColourBlindSafe;
    EXPECT_EQ(rgb(nitro->GetColor()), rgb(standard.nitro));
    // Count the pooled pickups' renderers that wear each palette's look.
    auto pickupMeshes = [] {
        std::set<const engine::Mesh*> meshes;
        for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>(true))
            if (r->gameObject()->Name() == "Pickup") meshes.insert(r->GetMesh().get());
        return meshes;
    };
    const auto before = pickupMeshes();
    ASSERT_FALSE(before.empty()) << "the race's pools hold pickups";

    Open();
    ASSERT_TRUE(Press("SetPaletteBtn"));
    EXPECT_EQ(Shown("SetPaletteBtn"), "ON");
    EXPECT_EQ(content::palette::Active(), game::Palette::ColourBlind);
    EXPECT_EQ(rgb(nitro->GetColor()), rgb(safe.nitro));
    EXPECT_EQ(rgb(timer->GetColor()), rgb(safe.amber));
    EXPECT_EQ(rgb(check->GetColor()), rgb(safe.green));
    const auto after = pickupMeshes();
    for (const engine::Mesh* m : after) EXPECT_EQ(before.count(m), 0u) << "every pickup wears the new look";
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt("set_palette", 0), 1);

    ASSERT_TRUE(Press("SetPaletteBtn"));
    EXPECT_EQ(rgb(nitro->GetColor()), rgb(standard.nitro));
    EXPECT_EQ(rgb(check->GetColor()), rgb(standard.green));
    EXPECT_EQ(pickupMeshes(), before);
}

TEST_F(SettingsPage, AKeyRowTakesTheNextKeyAndEscapeCancelsOrCloses) {
    Open();
    ASSERT_TRUE(Press("SetKey_horn_1"));
    EXPECT_EQ(Shown("SetKey_horn_1"), "PRESS A KEY");
    EXPECT_TRUE(game::SettingsScreen::AnyCapturing());
    Key(KeyCode::N);
    // N was the nitro's: the two swap, and the player is told.
    EXPECT_EQ(Shown("SetKey_horn_1"), "N");
    EXPECT_EQ(Shown("SetKey_nitro_1"), "Space");
    EXPECT_NE(ReadText("SettingsMessage").find("NITRO now on Space"), std::string::npos);
    EXPECT_EQ(engine::KeyValueStore::Shared().GetString("set_key_horn_1"), "N");

    // Escape while waiting cancels and leaves the key as it was; Escape then closes the page.
    ASSERT_TRUE(Press("SetKey_pause_2"));
    Key(KeyCode::Escape);
    EXPECT_FALSE(game::SettingsScreen::AnyCapturing());
    EXPECT_EQ(Shown("SetKey_pause_2"), "-");
    ASSERT_TRUE(engine::ui::FindUiObject("SettingsPage"));
    Key(KeyCode::Escape);
    EXPECT_FALSE(engine::ui::FindUiObject("SettingsPage"));
    EXPECT_EQ(game::GameSettings::Current().Key(game::KeyAction::Horn, 0), KeyCode::N);

    // Restore defaults puts the keys back.
    Open();
    ASSERT_TRUE(Press("SettingsDefaultsBtn"));
    EXPECT_EQ(game::GameSettings::Current().Key(game::KeyAction::Horn, 0), KeyCode::Space);
    EXPECT_EQ(engine::KeyValueStore::Shared().GetString("set_key_horn_1"), "Space");
}

TEST_F(SettingsPage, TheInterfaceSizeAndDrawDistanceApplyAtOnce) {
    Open();
    ASSERT_TRUE(Press("SetScaleUp"));
    EXPECT_EQ(ReadText("SetScaleValue"), "110%");
    EXPECT_NEAR(engine::ui::Canvas::InterfaceScale(), 1.1f, 1e-5f);
    ASSERT_TRUE(Press("SetDrawBtn"));
    EXPECT_EQ(Shown("SetDrawBtn"), "NEAR");
    EXPECT_GT(engine::RenderSettings::DrawDistance(), 0.0f);
    EXPECT_EQ(game::GameSettings::Current().LayAhead(2000), engine::RenderSettings::DrawDistance());
}

}  // namespace

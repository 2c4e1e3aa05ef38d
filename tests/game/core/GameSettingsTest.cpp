// The player's settings in the profile store: what is written comes back after a restart, and a store
// edited by hand or damaged reads as the nearest sound settings, each bad key named once, nothing else
// touched. Keys given to actions swap or are refused, never lost.
#include "game/core/GameSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

using engine::KeyCode;
using game::GameSettings;
using game::KeyAction;

class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() /
                ("ls_settings_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".sqlite"))
                   .string();
        std::filesystem::remove(path);
        store = std::make_unique<engine::KeyValueStore>(path);
    }
    void TearDown() override {
        store->Save();
        store.reset();
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
    }
    // Closes and opens the store again, as a new launch would.
    void Restart() {
        store->Save();
        store.reset();
        store = std::make_unique<engine::KeyValueStore>(path);
    }
    std::string path;
    std::unique_ptr<engine::KeyValueStore> store;
};

TEST_F(GameSettingsTest, EverySettingComesBackAfterARestart) {
    GameSettings s;
    s.fullscreen = true;
    s.windowSize = 3;
    s.musicVolume = 0.3f;
    s.effectsVolume = 0.65f;
    s.musicOn = false;
    s.soundsOn = false;
    s.antiAliasing = game::AntiAliasing::X2;
    s.drawDistance = game::DrawDistance::Near;
    s.uiScale = 1.2f;
    s.palette = game::Palette::ColourBlind;
    ASSERT_TRUE(s.Bind(KeyAction::Horn, 1, KeyCode::H).ok);
    ASSERT_TRUE(s.Bind(KeyAction::SteerLeft, 0, KeyCode::J).ok);
    s.Save(*store);
    Restart();

    engine::LogCapture log;
    GameSettings back;
    back.Load(*store);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.windowSize, 3);
    EXPECT_FLOAT_EQ(back.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(back.effectsVolume, 0.65f);
    EXPECT_FALSE(back.musicOn);
    EXPECT_FALSE(back.soundsOn);
    EXPECT_EQ(back.antiAliasing, game::AntiAliasing::X2);
    EXPECT_EQ(back.drawDistance, game::DrawDistance::Near);
    EXPECT_NEAR(back.uiScale, 1.2f, 1e-5f);
    EXPECT_EQ(back.palette, game::Palette::ColourBlind);
    EXPECT_EQ(back.Key(KeyAction::Horn, 1), KeyCode::H);
    EXPECT_EQ(back.Key(KeyAction::SteerLeft, 0), KeyCode::J);
    EXPECT_EQ(back.Key(KeyAction::SteerLeft, 1), KeyCode::A);
    // The sound manager's switches and the menu's quality keep their own keys and types.
    EXPECT_EQ(store->GetInt("sm_mu", 1), 0);
    EXPECT_EQ(store->GetInt("sm_sf", 1), 0);
    EXPECT_FLOAT_EQ(store->GetFloat("quality", -1), 6.0f);
}

TEST_F(GameSettingsTest, AFreshStoreReadsAsTheGameWithoutSettings) {
    GameSettings s;
    s.Load(*store);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(GameSettings::WindowSizeName(s.windowSize), "1280x720");
    EXPECT_EQ(s.Multisamples(), -1) << "the renderer's own pick";
    EXPECT_EQ(s.DrawDistanceMetres(), 0.0f);
    EXPECT_EQ(s.LayAhead(250), 250.0f);
    EXPECT_EQ(s.Key(KeyAction::SteerRight, 0), KeyCode::RightArrow);
    EXPECT_EQ(s.Key(KeyAction::SteerRight, 1), KeyCode::D);
    EXPECT_EQ(s.Key(KeyAction::Pause, 0), KeyCode::Escape);
    EXPECT_EQ(store->Count(), 0u) << "reading a fresh store writes nothing";
}

using Stored = std::variant<int, float, std::string>;
struct BadCase {
    const char* key;
    Stored stored;
    const char* warning;                             // part of the one warning
    std::function<bool(const GameSettings&)> reads;  // what the setting reads as
};

TEST_F(GameSettingsTest, ABadValueReadsAsTheNearestSoundOneWithOneWarningAndNothingElseIsLost) {
    const BadCase cases[] = {
        {"set_music_vol", 1.7f, "outside 0..1", [](const GameSettings& s) { return s.musicVolume == 1.0f; }},
        {"set_sfx_vol", -0.5f, "outside 0..1", [](const GameSettings& s) { return s.effectsVolume == 0.0f; }},
        {"set_sfx_vol", std::string("loud"), "does not hold a number",
         [](const GameSettings& s) { return s.effectsVolume == 1.0f; }},
        {"set_fullscreen", 7, "not 0 or 1", [](const GameSettings& s) { return !s.fullscreen; }},
        {"sm_mu", 2, "not 0 or 1", [](const GameSettings& s) { return s.musicOn; }},
        {"set_window", std::string("99x99"), "not one of the window sizes",
         [](const GameSettings& s) { return s.windowSize == 0; }},
        {"set_window", 5, "does not hold a text", [](const GameSettings& s) { return s.windowSize == 0; }},
        {"quality", 2.6f, "",
         [](const GameSettings& s) { return s.QualityLevel() == 3 && s.Multisamples() == 4; }},
        {"quality", 40.0f, "outside 0..7", [](const GameSettings& s) { return s.QualityLevel() == 7; }},
        {"quality", -3.0f, "outside 0..7", [](const GameSettings& s) { return s.QualityLevel() == 0; }},
        {"set_ui_scale", 3.0f, "outside 0.8..1.3",
         [](const GameSettings& s) { return std::abs(s.uiScale - 1.3f) < 1e-5f; }},
        {"set_ui_scale", 0.93f, "", [](const GameSettings& s) { return std::abs(s.uiScale - 0.9f) < 1e-5f; }},
        {"set_palette", 4, "not 0 or 1",
         [](const GameSettings& s) { return s.palette == game::Palette::Standard; }},
        {"set_key_horn_1", std::string("Banana"), "not a key name",
         [](const GameSettings& s) { return s.Key(KeyAction::Horn, 0) == KeyCode::Space; }},
        {"set_key_nitro_1", std::string("F11"), "kept for the menus",
         [](const GameSettings& s) { return s.Key(KeyAction::Nitro, 0) == KeyCode::N; }},
        {"set_key_nitro_1", std::string("Escape"), "kept for the menus",
         [](const GameSettings& s) { return s.Key(KeyAction::Nitro, 0) == KeyCode::N; }},
        // A key an earlier action holds: this slot takes its default instead.
        {"set_key_fire_1", std::string("Space"), "HORN already uses",
         [](const GameSettings& s) {
             return s.Key(KeyAction::Fire, 0) == KeyCode::F && s.Key(KeyAction::Horn, 0) == KeyCode::Space;
         }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.warning[0] ? c.warning : "(in range)"));
        store->DeleteAll();
        store->SetInt("coins", 4321);
        store->SetFloat("set_music_vol", 0.4f);
        store->SetString("set_key_dipper_1", "K");
        if (c.key == std::string("set_music_vol")) store->DeleteKey("set_music_vol");
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>)
                    store->SetInt(c.key, v);
                else if constexpr (std::is_same_v<T, float>)
                    store->SetFloat(c.key, v);
                else
                    store->SetString(c.key, v);
            },
            c.stored);
        engine::LogCapture log;
        GameSettings s;
        s.Load(*store);
        EXPECT_TRUE(c.reads(s));
        if (c.warning[0]) {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.key));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        }
        // Nothing else is lost.
        EXPECT_EQ(store->GetInt("coins", 0), 4321);
        if (c.key != std::string("set_music_vol")) {
            EXPECT_FLOAT_EQ(s.musicVolume, 0.4f);
        }
        EXPECT_EQ(s.Key(KeyAction::Dipper, 0), KeyCode::K);
        // The corrected value is what the store holds now: the next launch reads it without a word.
        log.Clear();
        GameSettings again;
        again.Load(*store);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
}

TEST_F(GameSettingsTest, AKeyTakenByAnotherActionSwapsOrIsRefused) {
    GameSettings s;
    // N belongs to the nitro: the horn takes it and the nitro gets the horn's Space.
    GameSettings::BindResult r = s.Bind(KeyAction::Horn, 0, KeyCode::N);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(s.Key(KeyAction::Horn, 0), KeyCode::N);
    EXPECT_EQ(s.Key(KeyAction::Nitro, 0), KeyCode::Space);
    EXPECT_NE(r.message.find("NITRO now on Space"), std::string::npos) << r.message;

    // Into an empty second slot: the owner keeps its other key.
    r = s.Bind(KeyAction::Dipper, 1, KeyCode::A);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(s.Key(KeyAction::Dipper, 1), KeyCode::A);
    EXPECT_EQ(s.Key(KeyAction::SteerLeft, 1), KeyCode::None);
    EXPECT_EQ(s.Key(KeyAction::SteerLeft, 0), KeyCode::LeftArrow);

    // Taking an action's only key from an empty slot would leave it without any: refused.
    r = s.Bind(KeyAction::Horn, 1, KeyCode::F);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("only key of TANK GUN"), std::string::npos) << r.message;
    EXPECT_EQ(s.Key(KeyAction::Fire, 0), KeyCode::F);
    EXPECT_EQ(s.Key(KeyAction::Horn, 1), KeyCode::None);

    // The action's own other key: the two slots trade places.
    r = s.Bind(KeyAction::SteerRight, 0, KeyCode::D);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(s.Key(KeyAction::SteerRight, 0), KeyCode::D);
    EXPECT_EQ(s.Key(KeyAction::SteerRight, 1), KeyCode::RightArrow);

    // Keys of the menus and the window are never an action's.
    for (KeyCode k : {KeyCode::Escape, KeyCode::F11}) {
        r = s.Bind(KeyAction::Horn, 1, k);
        EXPECT_FALSE(r.ok) << engine::KeyCodeName(k);
        EXPECT_EQ(s.Key(KeyAction::Horn, 1), KeyCode::None);
    }
    // Every key still belongs to one action at most.
    for (int k = 1; k < engine::kKeyCodeCount; ++k) {
        int owners = 0;
        for (int a = 0; a < game::kKeyActionCount; ++a)
            owners += s.IsBound(static_cast<KeyAction>(a), static_cast<KeyCode>(k)) ? 1 : 0;
        EXPECT_LE(owners, 1) << engine::KeyCodeName(static_cast<KeyCode>(k));
    }
}

}  // namespace

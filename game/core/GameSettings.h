#pragma once
// What a desktop player sets once and expects to find again: the window, the keys, the two volumes and
// the music and sound switches, the picture quality (anti-aliasing and draw distance), the size of the
// interface and a palette that colour-blind players can tell apart. Kept in the profile store.
//
// Keys (all read with their range checked: a value out of range reads as the nearest good one, a value
// of the wrong type or that cannot be read as the default, each with one warning naming the key; the
// corrected value is written back so every reader of the store agrees):
//   "set_fullscreen" int 0/1 (0)           "set_window" text "WxH" from kWindowSizes ("1280x720")
//   "set_music_vol" float 0..1 (1)         "set_sfx_vol" float 0..1 (1)
//   "sm_mu", "sm_sf" int 0/1 (1)           the music and sound switches (the sound manager's keys)
//   "quality" float (0): rounded to a level 0..7, anti-aliasing = level % 4 (auto, none, 2x, 4x),
//                        draw distance = level / 4 (far, near)
//   "set_ui_scale" float 0.8..1.3 (1), in steps of 0.1
//   "set_palette" int 0 standard, 1 colour-blind safe (0)
//   "set_key_<action>_1", "set_key_<action>_2" text: a key name (engine::KeyCodeName) or "None"
//
// Every default is the game as it plays without any setting.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace engine {
class KeyValueStore;
}

namespace game {

// The actions a keyboard player can give their own keys to.
enum class KeyAction { SteerLeft, SteerRight, Horn, Dipper, Nitro, Fire, Pause, Count };
inline constexpr int kKeyActionCount = static_cast<int>(KeyAction::Count);
// Two keys per action (the second may be none).
inline constexpr int kKeySlots = 2;

enum class AntiAliasing { Auto, None, X2, X4 };
enum class DrawDistance { Far, Near };
enum class Palette { Standard, ColourBlind };

struct WindowSize {
    int width, height;
};
inline constexpr std::array<WindowSize, 4> kWindowSizes{
    {{1280, 720}, {1600, 900}, {1920, 1080}, {720, 1280}}};

class GameSettings {
public:
    static constexpr float kMinUiScale = 0.8f, kMaxUiScale = 1.3f, kUiScaleStep = 0.1f;
    static constexpr int kQualityLevels = 8;
    // Reserved for going back and cancelling (Escape) and for the window (F11): never an action's key.
    static bool IsReservedKey(engine::KeyCode key);

    bool fullscreen = false;
    int windowSize = 0;  // index into kWindowSizes
    float musicVolume = 1, effectsVolume = 1;
    bool musicOn = true, soundsOn = true;
    AntiAliasing antiAliasing = AntiAliasing::Auto;
    DrawDistance drawDistance = DrawDistance::Far;
    float uiScale = 1;
    Palette palette = Palette::Standard;

    GameSettings() { ResetKeys(); }

    // The settings every process shares.
    static GameSettings& Current();

    // Reads every setting from `store`; see the header comment for what a bad value reads as.
    void Load(engine::KeyValueStore& store);
    // Writes every setting (without saving the store to disk: the caller decides when).
    void Save(engine::KeyValueStore& store) const;
    void RestoreDefaults() { *this = GameSettings{}; }

    // Keys.
    engine::KeyCode Key(KeyAction a, int slot) const { return keys_[Index(a)][static_cast<size_t>(slot)]; }
    bool IsBound(KeyAction a, engine::KeyCode key) const;
    // The action `key` belongs to, if any.
    std::optional<KeyAction> ActionOf(engine::KeyCode key) const;
    struct BindResult {
        bool ok = false;
        std::string message;  // what happened, for the player
    };
    // Gives `key` to slot `slot` of `action`. A key another action holds is swapped: that action takes
    // the key `action` had in this slot. Refused (nothing changes) for a reserved key, or when the swap
    // would leave the other action without any key.
    BindResult Bind(KeyAction action, int slot, engine::KeyCode key);
    void ResetKeys();

    // The quality level stored under "quality" for the anti-aliasing and draw distance.
    int QualityLevel() const;
    void SetQualityLevel(int level);
    // How a level reads on a slider's label: "Auto AA, far".
    static std::string QualityName(int level);
    // What a level does, spelt out on two lines for the menu's quality slider:
    // "Anti-aliasing: auto" and "Draw distance: far".
    static std::string QualityDescription(int level);
    // Samples for the renderer: -1 (its own pick), 0, 2 or 4.
    int Multisamples() const;
    // The road laid ahead of the car, given what the track asks for: the near distance never lays more.
    float LayAhead(float trackAsks) const;
    // The camera's reach in metres with this draw distance (0: as far as the camera sees).
    float DrawDistanceMetres() const;

    // Names for the page and the store.
    static const char* ActionName(KeyAction a);        // "STEER LEFT"
    static const char* ActionKeyName(KeyAction a);     // "left", the store key's part
    static std::string KeyLabel(engine::KeyCode key);  // "Left", "Space", "-"
    static std::optional<engine::KeyCode> ParseKeyName(std::string_view name);
    static std::string WindowSizeName(int index);  // "1280x720"

private:
    static size_t Index(KeyAction a) { return static_cast<size_t>(a); }
    std::array<std::array<engine::KeyCode, kKeySlots>, kKeyActionCount> keys_{};
};

}  // namespace game
